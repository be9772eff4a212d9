#include "BaseServidor.h"
#include "EjecutarBench.h"
#include "GeneradorAlmacen.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CopiaAlmacen.h"
#include "app/Respaldos.h"
#include "base/ErrorOperacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kEmpleados = 200000;
constexpr int kFilasPeriodo = 100000;

// The generator's store with a voluntary and a late-payment period of kFilasPeriodo rows
// each, as an office's store holds them.
QString AlmacenConPeriodos(const QTemporaryDir& dir)
{
    const QString ruta = GeneradorAlmacen::Copiar(kEmpleados, dir.path());
    TConexion c(QStringLiteral("bench-copia-periodos"));
    Almacen::Abrir(c, ruta);
    c.IniciarGrupo();
    c.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre, Fecha_elab) VALUES "
                              "(2024, 3, '2024-06-30')"));
    c.Ejecutar(QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre, Fecha_elab) VALUES "
                              "(2024, 2, '2024-04-30')"));
    c.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) "
                              "SELECT 1, NumEmp, 100 + (IdEmpleado % 300) * 0.25, Curp "
                              "FROM Empleados WHERE IdEmpleado <= %1 ORDER BY IdEmpleado DESC")
                   .arg(kFilasPeriodo));
    c.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, DiasCot, DiasInc, "
                              "DiasAus, SueldoBas, PagosFijos, AhorroSol, ImporteSol, Vivienda) "
                              "SELECT 1, NumEmp, '61', '0', '0', SueldoBasCot, 0.1, 'S', "
                              "ImpAhoSol, SueldoViv * 0.05 FROM Empleados WHERE IdEmpleado <= %1")
                   .arg(kFilasPeriodo));
    c.ConfirmarGrupo();
    c.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return ruta;
}

// valtiner-cli copiar of a whole store from its file to an empty server database: the
// schema, every row by COPY, the identities' counters, and the check that reads it back.
void BM_CopiarArchivoAServidor(benchmark::State& state)
{
    if (!BaseServidor::Disponible(state)) return;
    QTemporaryDir dir;
    const QString ruta = AlmacenConPeriodos(dir);
    TConexion origen(QStringLiteral("bench-copia-origen"));
    Almacen::Abrir(origen, ruta);
    qint64 filas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto destino = std::make_unique<BaseServidor>(QStringLiteral("bench_copia"));
        state.ResumeTiming();
        try {
            filas = 0;
            for (const CopiaAlmacen::Resumen& r :
                 CopiaAlmacen::Copiar(origen, destino->Direccion()))
                filas += r.filas;
        } catch (const ErrorOperacion& e) {
            state.SkipWithError(e.what());
        }
        state.PauseTiming();
        destino.reset();
        state.ResumeTiming();
    }
    state.counters["filas"] = double(filas);
}
BENCHMARK(BM_CopiarArchivoAServidor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reverse, from the server into a new file.
void BM_CopiarServidorAArchivo(benchmark::State& state)
{
    if (!BaseServidor::Disponible(state)) return;
    QTemporaryDir dir;
    BaseServidor servidor(QStringLiteral("bench_copia_origen"));
    {
        TConexion archivo(QStringLiteral("bench-copia-archivo"));
        Almacen::Abrir(archivo, AlmacenConPeriodos(dir));
        CopiaAlmacen::Copiar(archivo, servidor.Direccion());
    }
    TConexion origen(QStringLiteral("bench-copia-servidor"));
    Almacen::Abrir(origen, servidor.Direccion());
    int n = 0;
    for (auto _ : state) {
        const QString destino = dir.filePath(QStringLiteral("copia-%1.db").arg(++n));
        try {
            CopiaAlmacen::Copiar(origen, destino);
        } catch (const ErrorOperacion& e) {
            state.SkipWithError(e.what());
        }
        state.PauseTiming();
        QFile::remove(destino);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopiarServidorAArchivo)->Unit(benchmark::kMillisecond)->Iterations(3);

// valtiner-cli respaldar of the same store file: SQLite's online backup into a new owner-only
// file, in one read, then the quick check of the copy.
void BM_Respaldar(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ruta = AlmacenConPeriodos(dir);
    TConexion origen(QStringLiteral("bench-respaldo-origen"));
    Almacen::Abrir(origen, ruta);
    int n = 0;
    for (auto _ : state) {
        const QString destino = dir.filePath(QStringLiteral("respaldo-%1.db").arg(++n));
        try {
            Respaldos::Respaldar(origen, destino);
        } catch (const ErrorOperacion& e) {
            state.SkipWithError(e.what());
        }
        state.PauseTiming();
        state.counters["MB"] = double(QFileInfo(destino).size()) / 1e6;
        QFile::remove(destino);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Respaldar)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of a backup: the same file's bytes copied as they are.
void BM_PisoCopiarArchivo(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ruta = AlmacenConPeriodos(dir);
    int n = 0;
    for (auto _ : state) {
        const QString destino = dir.filePath(QStringLiteral("copia-%1.db").arg(++n));
        if (!QFile::copy(ruta, destino)) state.SkipWithError("no se copió el archivo");
        state.PauseTiming();
        QFile::remove(destino);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PisoCopiarArchivo)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the same store, as the programs do at start: the quick check of its structure and
// the reading of its version come with it.
void BM_AbrirAlmacen(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ruta = AlmacenConPeriodos(dir);
    for (auto _ : state) {
        TConexion c(QStringLiteral("bench-abrir"));
        try {
            Almacen::Abrir(c, ruta);
        } catch (const ErrorOperacion& e) {
            state.SkipWithError(e.what());
        }
    }
}
BENCHMARK(BM_AbrirAlmacen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return EjecutarBenchmarks(argc, argv);
}
