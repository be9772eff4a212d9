#pragma once

#include <QString>

// Password hashing shared by sign-in and the user catalogue: Argon2id in libsodium's
// self-describing text form (algorithm, parameters and salt travel with the hash).
class Claves
{
public:
    static QString Cifrar(const QString& clave);
    // False for a wrong password and for a stored text that is not such a hash.
    static bool Verificar(const QString& almacenada, const QString& clave);
};
