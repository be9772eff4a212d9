#pragma once

#include <QString>

namespace benchmark
{
class State;
}

// A database of its own on the test server (VALTINER_PG_PRUEBA), made again for every run
// and dropped at the end.
class BaseServidor
{
public:
    // An empty database.
    explicit BaseServidor(const QString& nombre);
    // A store holding the generator's `empleados` employees (GeneradorAlmacen), copied in.
    BaseServidor(const QString& nombre, int empleados);
    ~BaseServidor();
    BaseServidor(const BaseServidor&) = delete;
    BaseServidor& operator=(const BaseServidor&) = delete;
    QString Direccion() const;

    // A test server is named: the benchmarks on a server can run.
    static bool Hay();
    // False, with the benchmark skipped, when no test server runs.
    static bool Disponible(benchmark::State& state);

private:
    static void Administrar(const QString& sql);
    QString m_nombre;
};
