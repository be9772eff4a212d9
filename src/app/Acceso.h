#pragma once

#include <QString>
#include <functional>

class TConexion;

// Sign-in against Usuarios, with a growing wait after failed attempts: after n failures in a
// row of one user name, its next attempt must wait 1, 2, 4... seconds (at most 30) from the
// last one. The count lives in the store (Almacen::kTablaAccesos), so every workstation and
// every later run of the program sees it; names are compared without regard to case. A
// sign-in of the name clears it. While the store cannot keep the count (no right to make
// its table, a lock held too long) this process keeps it.
class Acceso
{
public:
    enum class Resultado { Entra, Denegado, Espera };
    struct Intento {
        Resultado resultado = Resultado::Denegado;
        qint64 espera = 0; // milliseconds the name must still wait before its next attempt
        QString rol;       // the role of the user who signed in, as the store names it
    };

    // Checks the wait first (an attempt made during it is refused without looking at the
    // password), then the password against every user of that name: the one whose stored
    // hash verifies it signs in. No name, or no store open, is denied and not counted.
    static Intento Entrar(TConexion& conexion, const QString& usuario, const QString& clave);
    // Milliseconds usuario must still wait before its next attempt; 0 when it may try now.
    static qint64 Espera(TConexion& conexion, const QString& usuario);
    // The wait after fallos failures in a row, in seconds.
    static int SegundosTras(qint64 fallos);

    // The clock the waits are measured by, in milliseconds since 1970 (UTC); tests set their
    // own, an empty one gives back the system's.
    static void FijarReloj(std::function<qint64()> reloj);
};
