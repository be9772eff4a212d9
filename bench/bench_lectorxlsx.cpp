#include "EjecutarBench.h"
#include "LibrosBench.h"

#include "xlsx/ArchivoZip.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <string>
#include <xlsxwriter.h>

namespace
{
// A late-payment sheet: CURP, three day counts as text, two salaries, a saving flag, two
// amounts, and for ten columns a date. Written once with shared strings, as Excel writes it
// (or with inline texts), and kept in the temporary folder for later runs.
QString Preparar(int filas, int columnas, bool compartidas = true)
{
    return LibroUnaVez(
        QStringLiteral("hoja-%1x%2").arg(filas).arg(columnas),
        [&](lxw_workbook* wb) {
            lxw_format* fecha = workbook_add_format(wb);
            format_set_num_format(fecha, "dd/mm/yyyy");
            lxw_worksheet* ws = workbook_add_worksheet(wb, "Datos");
            const char* titulos[] = {"CURP",      "DiasCot",    "DiasInc",   "DiasAus",
                                     "SueldoBas", "PagosFijos", "AhorroSol", "ImporteSol",
                                     "Vivienda",  "Fecha"};
            for (int c = 0; c < columnas; ++c)
                worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), titulos[c], nullptr);
            char curp[32];
            for (int f = 1; f <= filas; ++f) {
                const auto fila = static_cast<lxw_row_t>(f);
                std::snprintf(curp, sizeof curp, "GOMA%06dHDFRRN%02d", f, f % 100);
                worksheet_write_string(ws, fila, 0, curp, nullptr);
                worksheet_write_string(ws, fila, 1, "60", nullptr);
                worksheet_write_string(ws, fila, 2, f % 7 ? "0" : "3", nullptr);
                worksheet_write_string(ws, fila, 3, "0", nullptr);
                worksheet_write_number(ws, fila, 4, 12345.67 + f, nullptr);
                worksheet_write_number(ws, fila, 5, 2500.5, nullptr);
                worksheet_write_string(ws, fila, 6, "S", nullptr);
                worksheet_write_number(ws, fila, 7, 0.07 * f, nullptr);
                worksheet_write_number(ws, fila, 8, f % 3 ? 0 : 150.25, nullptr);
                if (columnas > 9) worksheet_write_number(ws, fila, 9, 43831 + f % 3000, fecha);
            }
        },
        compartidas);
}

// Reads every cell the way the late-payment import does (FilaLeida::TomarCelda): texts as
// UTF-8 bytes, amounts as numbers; returns a checksum of the amounts.
double LeerHoja(const QString& ruta, qint64& filas)
{
    LibroExcel libro(ruta);
    auto hoja = libro.AbrirHoja(QStringLiteral("Datos"));
    const bool conFecha = hoja->Columnas() > 9;
    std::string espacio;
    double suma = 0;
    filas = 0;
    while (hoja->Siguiente()) {
        benchmark::DoNotOptimize(hoja->Utf8(0, espacio));
        benchmark::DoNotOptimize(hoja->Utf8(1, espacio));
        benchmark::DoNotOptimize(hoja->Utf8(2, espacio));
        benchmark::DoNotOptimize(hoja->Utf8(3, espacio));
        suma += hoja->Numero(4) + hoja->Numero(5);
        benchmark::DoNotOptimize(hoja->Utf8(6, espacio));
        suma += hoja->Numero(7) + hoja->Numero(8);
        if (conFecha) benchmark::DoNotOptimize(hoja->Fecha(9));
        ++filas;
    }
    return suma;
}

// CPU time of every thread of the process, in seconds: the benchmark's own CPU time counts
// the calling thread only, and the sheet is inflated on a second one.
double CpuProceso()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const QString kParteHoja = QStringLiteral("xl/worksheets/sheet1.xml");

std::unique_ptr<FlujoZip> AbrirParte(ArchivoZip& zip)
{
    const LimitesLibro l;
    return zip.Abrir(kParteHoja, {l.hoja, l.proporcion, l.piso});
}

// Bytes of sheet XML the workbook holds, the measure of every MB/s below.
qint64 BytesHoja(const QString& ruta)
{
    ArchivoZip zip(std::make_unique<QFile>(ruta), QStringLiteral("bench.xlsx"));
    return AbrirParte(zip)->Declarado();
}

void Cerrar(benchmark::State& state, const QString& ruta, double cpu)
{
    state.SetBytesProcessed(state.iterations() * BytesHoja(ruta));
    state.counters["pico_MB"] = MemoriaMaximaMb();
    state.counters["MB_archivo"] = QFileInfo(ruta).size() / (1024.0 * 1024.0);
    state.counters["cpu_total_ms"] = 1000.0 * cpu / double(state.iterations());
}

void BM_LeerHoja(benchmark::State& state)
{
    const int filas = static_cast<int>(state.range(0));
    const int columnas = static_cast<int>(state.range(1));
    const QString ruta = Preparar(filas, columnas, state.range(2) != 0);
    if (ruta.isEmpty()) {
        state.SkipWithError("no se pudo escribir el libro");
        return;
    }
    ReiniciarMemoriaMaxima();
    qint64 leidas = 0;
    const double cpu = CpuProceso();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LeerHoja(ruta, leidas));
        if (leidas != filas) state.SkipWithError("no se leyeron todas las filas");
    }
    state.counters["celdas"] = double(filas) * columnas;
    Cerrar(state, ruta, CpuProceso() - cpu);
}
// The third argument: 1 with shared strings, as Excel writes them; 0 with inline texts.
BENCHMARK(BM_LeerHoja)->Args({100000, 9, 1})->Args({100000, 9, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerHoja)->Args({500000, 10, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: only inflating the same sheet part, on the calling thread, nothing parsed.
void BM_InflarHoja(benchmark::State& state)
{
    const QString ruta =
        Preparar(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (ruta.isEmpty()) {
        state.SkipWithError("no se pudo escribir el libro");
        return;
    }
    ReiniciarMemoriaMaxima();
    auto trozo = std::make_unique<char[]>(256 * 1024);
    const double cpu = CpuProceso();
    for (auto _ : state) {
        ArchivoZip zip(std::make_unique<QFile>(ruta), QStringLiteral("bench.xlsx"));
        auto flujo = AbrirParte(zip);
        while (flujo->Leer(trozo.get(), 256 * 1024) > 0) {
        }
    }
    Cerrar(state, ruta, CpuProceso() - cpu);
}
BENCHMARK(BM_InflarHoja)->Args({100000, 9})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflarHoja)->Args({500000, 10})->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
