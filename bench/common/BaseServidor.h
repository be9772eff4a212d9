#pragma once

#include <QString>

// An empty database of the test server (VALTINER_PG_PRUEBA), made again for every run and
// dropped at the end.
class BaseServidor
{
public:
    explicit BaseServidor(const QString& nombre);
    ~BaseServidor();
    QString Direccion() const;
    // A test server is named: the benchmarks on a server can run.
    static bool Hay();

private:
    QString m_nombre;
};
