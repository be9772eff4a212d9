#include "EjecutarBench.h"
#include "GeneradorAlmacen.h"
#include "LibrosBench.h"
#include "Pisos.h"

#include "almacen/GrupoEscritura.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "bajas/Bajas.h"
#include "base/EscritorAnsi.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>
#include <xlsxwriter.h>

namespace
{

const int kEmpleados = Escala(200000);
const int kFilas = Escala(100000);

// A terminations sheet of kFilas rows (CURP, date cell, reason) of the store's employees,
// built once: in the store's order (row i, employee 2i) or the same rows shuffled. Each row is a
// termination of someone still active, as in a real sheet: it changes all three fields.
QString LibroBajas(bool barajada)
{
    return LibroUnaVez(
        QStringLiteral("bajas-%1%2").arg(kFilas).arg(barajada ? "-barajada" : ""),
        [&](lxw_workbook* libro) {
            lxw_format* fecha = workbook_add_format(libro);
            format_set_num_format(fecha, "dd/mm/yyyy");
            lxw_worksheet* hoja = workbook_add_worksheet(libro, "Bajas");
            worksheet_write_string(hoja, 0, 0, "CURP", nullptr);
            worksheet_write_string(hoja, 0, 1, "FECHA", nullptr);
            worksheet_write_string(hoja, 0, 2, "MOTIVO", nullptr);
            const std::vector<int> orden = OrdenFilas(kFilas, barajada);
            for (int n = 0; n < kFilas; ++n) {
                const int i = orden[size_t(n)];
                // Every 50th CURP belongs to nobody, so the list of rows not found is used too.
                const QString curp =
                    i % 50 == 0 ? QStringLiteral("XXXX%1HDFNNN00").arg(i, 6, 10, QLatin1Char('0'))
                                : GeneradorAlmacen::Curp((i * 2) % kEmpleados);
                const lxw_row_t fila = lxw_row_t(n + 1);
                worksheet_write_string(hoja, fila, 0, curp.toLatin1().constData(), nullptr);
                lxw_datetime dt{2025, 1 + i % 12, 1 + i % 28, 0, 0, 0};
                worksheet_write_datetime(hoja, fila, 1, &dt, fecha);
                worksheet_write_number(hoja, fila, 2, 1 + i % 12, nullptr);
            }
        });
}

// The load's terminations are undone after each run, so the next one writes them again.
void DeshacerBajas(TConexion& base)
{
    // The log's copy into the file runs after the load; the next run starts without it.
    base.EsperarPuntoControl();
    base.Ejecutar(QStringLiteral("UPDATE Empleados SET Elegido = 0, FechaBaja = NULL, "
                                 "MotivoBaja = NULL WHERE Elegido"));
    base.EsperarPuntoControl();
}

// barajada: the sheet's rows shuffled.
void BM_ImportarBajas(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-importar-bajas"));
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    const QString libro = LibroBajas(state.range(0) != 0);
    qint64 faltantes = 0;
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        LibroExcel excel(libro);
        auto hoja = excel.AbrirHoja(QStringLiteral("Bajas"));
        faltantes = 0;
        Bajas::Importar(base, *hoja, [&](const QString&) { ++faltantes; });
        state.PauseTiming();
        DeshacerBajas(base);
        state.ResumeTiming();
    }
    if (faltantes != kFilas / 50) state.SkipWithError("faltantes inesperados");
    state.counters["filas"] = kFilas;
    AnotarMemoria(state);
}
BENCHMARK(BM_ImportarBajas)
    ->ArgName("barajada")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The load's floor in the store: the same UPDATEs of the same employees in the sheet's order,
// through the same write groups, with values ready to bind (no sheet, no lookups).
void BM_PisoEscrituraBajas(benchmark::State& state)
{
    std::vector<qint64> ids;
    for (const int i : OrdenFilas(kFilas, state.range(0) != 0))
        if (i % 50 != 0) ids.push_back(i);
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-piso-escritura-bajas"));
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    for (auto _ : state) {
        Sentencia actualizar(base, QStringLiteral("UPDATE Empleados SET FechaBaja = ?, "
                                                  "MotivoBaja = ?, Elegido = 1 "
                                                  "WHERE IdEmpleado = ?"));
        GrupoEscritura grupo(base);
        for (const qint64 i : ids) {
            actualizar.EnlazarUtf8(0, "2025-03-14");
            actualizar.Enlazar(1, 1 + i % 12);
            actualizar.Enlazar(2, (i * 2) % kEmpleados + 1);
            actualizar.Ejecutar();
            grupo.Fila();
        }
        grupo.Terminar();
        state.PauseTiming();
        DeshacerBajas(base);
        state.ResumeTiming();
    }
    state.counters["filas"] = double(ids.size());
}
BENCHMARK(BM_PisoEscrituraBajas)
    ->ArgName("barajada")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A store with every other employee chosen, so the file reads past the ones that are not.
void PrepararElegidos(TConexion& base, const QTemporaryDir& dir)
{
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    base.Ejecutar(QStringLiteral("UPDATE Empleados SET Elegido = (IdEmpleado % 2 = 0), "
                                 "FechaBaja = '2025-12-31', MotivoBaja = IdEmpleado % 20"));
}

void BM_ArchivoBajas(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-archivo-bajas"));
    PrepararElegidos(base, dir);
    const QString salida = dir.filePath(QStringLiteral("bajas.txt"));
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        EscritorAnsi escritor(salida);
        Bajas::CrearArchivo(base, QDate(2026, 1, 31), escritor);
        escritor.Cerrar();
    }
    // Every detail record is at least 630 characters and CR LF.
    if (QFileInfo(salida).size() < qint64(kFilas) * 632) state.SkipWithError("archivo incompleto");
    state.counters["filas"] = kFilas;
    AnotarMemoria(state);
}
BENCHMARK(BM_ArchivoBajas)->Unit(benchmark::kMillisecond);

void BM_PisoInflarBajas(benchmark::State& state)
{
    PisoInflarHoja(state, LibroBajas(false));
}
BENCHMARK(BM_PisoInflarBajas)->Unit(benchmark::kMillisecond);

void BM_PisoConsultaBajas(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-piso-bajas"));
    PrepararElegidos(base, dir);
    PisoConsulta(state, [&] { return Bajas::Elegidos(base); });
}
BENCHMARK(BM_PisoConsultaBajas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutarBenchmarks(argc, argv);
}
