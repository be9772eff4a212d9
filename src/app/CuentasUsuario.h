#pragma once

#include "app/Sesion.h"

#include <QString>

class TConexion;

// The users' accounts as valtiner-cli keeps them: the same checks and log entries as the
// users window's saves (administrador only). The password arrives in the clear and is stored
// only as its hash.
class CuentasUsuario
{
public:
    // Adds a user; returns its ide.
    static qint64 Agregar(TConexion& base, const QString& usuario, const QString& clave,
                          Sesion::Rol rol);
    // Sets the password of the first user of that name, or adds the user (as administrador
    // when the store has no administrator yet, else as consulta).
    static void FijarClave(TConexion& base, const QString& usuario, const QString& clave);
};
