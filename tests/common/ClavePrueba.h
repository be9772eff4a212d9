#pragma once

#include <QString>

// A role of the test server that signs in with a password: pg_prueba.sh makes the members
// of con_clave give one. A superuser, so that it may build a store; dropped at the end.
// Throws ErrorOperacion when no test server runs.
class RolConClave
{
public:
    RolConClave();
    ~RolConClave();
    QString Usuario() const { return m_usuario; }
    QString Clave() const { return m_clave; }
    // The address of the database base on the test server, as this role.
    QString Direccion(const QString& base) const;
    // False when the server lets the role in without a password (a server started by an
    // older pg_prueba.sh). Leaves libpq no password to find (PGPASSWORD, ~/.pgpass) and no
    // one to ask.
    bool PideClave() const;

private:
    QString m_usuario;
    QString m_clave;
};
