#include "BaseServidor.h"
#include "EjecutarBench.h"
#include "GeneradorAlmacen.h"
#include "LibrosBench.h"
#include "Pisos.h"

#include "almacen/GrupoEscritura.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "caminos/ArchivoLayout.h"
#include "datos/TTable.h"
#include "voluntarias/AportacionesVoluntarias.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <thread>
#include <xlsxwriter.h>

namespace
{

const int kEmpleados = Escala(200000);
const int kFilas = Escala(100000);

// Row i's CURP: every 50th belongs to nobody, so the list of rows not found is used too.
QByteArray CurpFila(int i)
{
    return (i % 50 == 0 ? QStringLiteral("XXXX%1HDFNNN00").arg(i, 6, 10, QLatin1Char('0'))
                        : GeneradorAlmacen::Curp((i * 7) % kEmpleados))
        .toLatin1();
}

double Importe(int i)
{
    return 100.0 + (i % 1000) / 100.0;
}

// A sheet of `filas` CURPs of the store's employees with their amounts, built once.
QString LibroAportaciones(int filas = kFilas)
{
    return LibroUnaVez(QStringLiteral("voluntarias-%1").arg(filas), [&](lxw_workbook* libro) {
        lxw_worksheet* hoja = workbook_add_worksheet(libro, "Aportaciones");
        worksheet_write_string(hoja, 0, 0, "CURP", nullptr);
        worksheet_write_string(hoja, 0, 1, "IMPORTE", nullptr);
        for (int i = 0; i < filas; ++i) {
            worksheet_write_string(hoja, lxw_row_t(i + 1), 0, CurpFila(i).constData(), nullptr);
            worksheet_write_number(hoja, lxw_row_t(i + 1), 1, Importe(i), nullptr);
        }
    });
}

// The load of the sheet into period 1 of base, emptied again after each run.
void ImportarEn(benchmark::State& state, TConexion& base)
{
    base.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)"));
    const qint64 periodo = base.UltimoId();
    const QString libro = LibroAportaciones();
    qint64 faltantes = 0;
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        LibroExcel excel(libro);
        auto hoja = excel.AbrirHoja(QStringLiteral("Aportaciones"));
        faltantes = 0;
        AportacionesVoluntarias::Importar(base, periodo, *hoja,
                                          [&](const QString&) { ++faltantes; });
        state.PauseTiming();
        // The log's copy into the file runs after the load; the next run starts without it.
        base.EsperarPuntoControl();
        base.Ejecutar(QStringLiteral("DELETE FROM EmpleadosBim"));
        state.ResumeTiming();
    }
    if (faltantes != kFilas / 50) state.SkipWithError("faltantes inesperados");
    state.counters["filas"] = kFilas;
    AnotarMemoria(state);
}

void BM_ImportarVoluntarias(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-importar"));
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    ImportarEn(state, base);
}
BENCHMARK(BM_ImportarVoluntarias)->Unit(benchmark::kMillisecond)->Iterations(3);

// The load's floor in the store: the same INSERTs of the same rows, through the same write
// groups, with values ready to bind (no sheet, no lookups).
void BM_PisoEscrituraVoluntarias(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-piso-escritura"));
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    base.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)"));
    const qint64 periodo = base.UltimoId();
    std::vector<QByteArray> curps, numeros;
    for (int i = 0; i < kFilas; ++i) {
        curps.push_back(CurpFila(i));
        numeros.push_back(GeneradorAlmacen::NumEmp((i * 7) % kEmpleados).toUtf8());
    }
    for (auto _ : state) {
        Sentencia insertar(base, QStringLiteral("INSERT INTO EmpleadosBim (NumEmp, Ahorro_ST, "
                                                "CURP, IdBimestre) VALUES (?, ?, ?, ?)"));
        GrupoEscritura grupo(base);
        for (int i = 0; i < kFilas; ++i) {
            if (i % 50 == 0) continue;
            insertar.EnlazarUtf8(0, std::string_view(numeros[size_t(i)].constData(),
                                                     size_t(numeros[size_t(i)].size())));
            insertar.Enlazar(1, Importe(i));
            insertar.EnlazarUtf8(
                2, std::string_view(curps[size_t(i)].constData(), size_t(curps[size_t(i)].size())));
            insertar.Enlazar(3, periodo);
            insertar.Ejecutar();
            grupo.Fila();
        }
        grupo.Terminar();
        state.PauseTiming();
        base.EsperarPuntoControl();
        base.Ejecutar(QStringLiteral("DELETE FROM EmpleadosBim"));
        state.ResumeTiming();
    }
    state.counters["filas"] = kFilas;
}
BENCHMARK(BM_PisoEscrituraVoluntarias)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same load into the test server over its local socket.
void BM_ImportarVoluntariasPg(benchmark::State& state)
{
    if (!BaseServidor::Disponible(state)) return;
    BaseServidor servidor(QStringLiteral("bench_voluntarias"), kEmpleados);
    TConexion base(QStringLiteral("bench-importar-pg"));
    Almacen::Abrir(base, servidor.Direccion());
    ImportarEn(state, base);
}
BENCHMARK(BM_ImportarVoluntariasPg)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kFilasGrandes = 1000000;

// A large load (kFilasGrandes rows into its own period) on a connection and a thread of its
// own; gives the error that stopped it, empty when it finished.
std::thread CargaGrande(const QString& ruta, qint64 periodo, QString& error)
{
    return std::thread([ruta, periodo, &error] {
        static QAtomicInt contador;
        try {
            TConexion base(QStringLiteral("bench-carga-%1").arg(contador.fetchAndAddRelaxed(1)));
            Almacen::Abrir(base, ruta);
            LibroExcel excel(LibroAportaciones(kFilasGrandes));
            auto hoja = excel.AbrirHoja(QStringLiteral("Aportaciones"));
            AportacionesVoluntarias::Importar(base, periodo, *hoja, [](const QString&) {});
        } catch (const ErrorOperacion& e) {
            error = e.Mensaje();
        }
    });
}

// The store of the run: a fresh copy of the generated one, or the test server's.
struct BaseCargas {
    explicit BaseCargas(bool servidor)
        : servidor(servidor
                       ? std::make_unique<BaseServidor>(QStringLiteral("bench_cargas"), kEmpleados)
                       : nullptr),
          ruta(servidor ? this->servidor->Direccion()
                        : GeneradorAlmacen::Copiar(kEmpleados, dir.path()))
    {
        Almacen::Abrir(base, ruta);
    }
    qint64 NuevoPeriodo()
    {
        base.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)"));
        return base.UltimoId();
    }
    QTemporaryDir dir;
    std::unique_ptr<BaseServidor> servidor;
    QString ruta;
    TConexion base{QStringLiteral("bench-cargas")};
};

// Four loads of a million rows each into four periods at once: all of them finish.
void BM_CuatroCargasALaVez(benchmark::State& state)
{
    const bool enServidor = state.range(0) != 0;
    if (enServidor && !BaseServidor::Disponible(state)) return;
    LibroAportaciones(kFilasGrandes);
    BaseCargas b(enServidor);
    constexpr int kCargas = 4;
    qint64 periodos[kCargas];
    for (qint64& p : periodos)
        p = b.NuevoPeriodo();
    for (auto _ : state) {
        QString errores[kCargas];
        std::thread hilos[kCargas];
        for (int i = 0; i < kCargas; ++i)
            hilos[i] = CargaGrande(b.ruta, periodos[i], errores[i]);
        for (std::thread& h : hilos)
            h.join();
        state.PauseTiming();
        for (int i = 0; i < kCargas; ++i) {
            if (!errores[i].isEmpty()) return state.SkipWithError(errores[i].toUtf8().constData());
            const qint64 filas =
                b.base
                    .Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = ?"),
                           {periodos[i]})
                    .toLongLong();
            if (filas != kFilasGrandes - kFilasGrandes / 50)
                return state.SkipWithError("una carga quedó incompleta");
        }
        b.base.EsperarPuntoControl();
        b.base.Ejecutar(QStringLiteral("DELETE FROM EmpleadosBim"));
        state.ResumeTiming();
    }
    state.counters["filas"] = double(kCargas) * kFilasGrandes;
}
BENCHMARK(BM_CuatroCargasALaVez)
    ->ArgName("servidor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// While a load of a million rows runs, another connection saves a row every 20 ms. The time
// is that of the save that waited longest; none may fail.
void BM_EscritorDuranteCarga(benchmark::State& state)
{
    const bool enServidor = state.range(0) != 0;
    if (enServidor && !BaseServidor::Disponible(state)) return;
    LibroAportaciones(kFilasGrandes);
    BaseCargas b(enServidor);
    const qint64 periodo = b.NuevoPeriodo();
    double esperaMaxima = 0;
    int escrituras = 0, fallidas = 0;
    for (auto _ : state) {
        QString error;
        std::atomic<bool> cargando{true};
        std::thread carga = CargaGrande(b.ruta, periodo, error);
        std::thread fin([&] {
            carga.join();
            cargando = false;
        });
        while (cargando) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            QElapsedTimer reloj;
            reloj.start();
            try {
                b.base.Ejecutar(QStringLiteral("UPDATE Bimestres SET Observaciones = ? WHERE "
                                               "IdBimestre = ?"),
                                {QString::number(escrituras), periodo});
            } catch (const ErrorOperacion&) {
                ++fallidas;
            }
            ++escrituras;
            esperaMaxima = std::max(esperaMaxima, double(reloj.nsecsElapsed()) / 1e6);
        }
        fin.join();
        state.SetIterationTime(esperaMaxima / 1000);
        if (!error.isEmpty()) return state.SkipWithError(error.toUtf8().constData());
        if (fallidas) return state.SkipWithError("un guardado falló mientras la carga corría");
        b.base.EsperarPuntoControl();
        b.base.Ejecutar(QStringLiteral("DELETE FROM EmpleadosBim"));
    }
    state.counters["escrituras"] = escrituras;
    state.counters["fallidas"] = fallidas;
}
BENCHMARK(BM_EscritorDuranteCarga)
    ->ArgName("servidor")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Period 1 of base holding kFilas rows, one per employee from the first.
void LlenarPeriodo(TConexion& base)
{
    base.Ejecutar(QStringLiteral("INSERT INTO Bimestres (IdBimestre, Anio, Bimestre) "
                                 "VALUES (1, 2026, 1)"));
    base.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) "
                                 "SELECT 1, NumEmp, 100 + IdEmpleado % 1000 / 100.0, Curp "
                                 "FROM Empleados WHERE IdEmpleado <= ? ORDER BY IdEmpleado"),
                  {kFilas});
}

void PrepararPeriodo(TConexion& base, const QTemporaryDir& dir)
{
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    LlenarPeriodo(base);
}

void ArchivoDe(benchmark::State& state, TConexion& base, const QString& salida)
{
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        EscritorAnsi escritor(salida);
        AportacionesVoluntarias::CrearArchivo(base, 1, QDate(2026, 12, 15), escritor);
        escritor.Cerrar();
    }
    // Every detail record is 420 characters and CR LF.
    if (QFileInfo(salida).size() < qint64(kFilas) * 422) state.SkipWithError("archivo incompleto");
    state.counters["filas"] = kFilas;
    AnotarMemoria(state);
}

void BM_ArchivoVoluntarias(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-archivo"));
    PrepararPeriodo(base, dir);
    ArchivoDe(state, base, dir.filePath(QStringLiteral("voluntarias.txt")));
}
BENCHMARK(BM_ArchivoVoluntarias)->Unit(benchmark::kMillisecond);

// The same file as the windows and valtiner-cli write it: with its SHA-256 and its row in the
// register of files.
void BM_ArchivoVoluntariasRegistrado(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-archivo-registrado"));
    PrepararPeriodo(base, dir);
    const QString salida = dir.filePath(QStringLiteral("voluntarias.txt"));
    for (auto _ : state)
        ArchivoLayout::Escribir(base, salida,
                                AportacionesVoluntarias::Registro(1, QDate(2026, 12, 15)),
                                [&](EscritorAnsi& escritor) {
                                    return AportacionesVoluntarias::CrearArchivo(
                                        base, 1, QDate(2026, 12, 15), escritor);
                                });
    state.counters["filas"] = kFilas;
}
BENCHMARK(BM_ArchivoVoluntariasRegistrado)->Unit(benchmark::kMillisecond);

// A period of kFilas rows beside the previous one of as many, with their totals.
void BM_CompararVoluntarias(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-comparar"));
    PrepararPeriodo(base, dir);
    base.Ejecutar(QStringLiteral("INSERT INTO Bimestres (IdBimestre, Anio, Bimestre) "
                                 "VALUES (2, 2026, 2)"));
    base.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) "
                                 "SELECT 2, NumEmp, Ahorro_ST * (1 + rowid % 3 * 0.2), CURP FROM "
                                 "EmpleadosBim WHERE IdBimestre = 1"));
    qsizetype cambios = 0;
    for (auto _ : state)
        cambios = AportacionesVoluntarias::Comparar(base, 2).Cambios(30).size();
    state.counters["filas"] = kFilas;
    state.counters["cambios"] = double(cambios);
}
BENCHMARK(BM_CompararVoluntarias)->Unit(benchmark::kMillisecond);

void BM_ArchivoVoluntariasPg(benchmark::State& state)
{
    if (!BaseServidor::Disponible(state)) return;
    QTemporaryDir dir;
    BaseServidor servidor(QStringLiteral("bench_voluntarias_archivo"), kEmpleados);
    TConexion base(QStringLiteral("bench-archivo-pg"));
    Almacen::Abrir(base, servidor.Direccion());
    LlenarPeriodo(base);
    ArchivoDe(state, base, dir.filePath(QStringLiteral("voluntarias.txt")));
}
BENCHMARK(BM_ArchivoVoluntariasPg)->Unit(benchmark::kMillisecond);

void BM_PisoInflarVoluntarias(benchmark::State& state)
{
    PisoInflarHoja(state, LibroAportaciones());
}
BENCHMARK(BM_PisoInflarVoluntarias)->Unit(benchmark::kMillisecond);

void BM_PisoConsultaVoluntarias(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-piso"));
    PrepararPeriodo(base, dir);
    PisoConsulta(state, [&] { return AportacionesVoluntarias::Filas(base, 1); });
}
BENCHMARK(BM_PisoConsultaVoluntarias)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutarBenchmarks(argc, argv);
}
