#include "EjecutarBench.h"
#include "GeneradorAlmacen.h"
#include "LibrosBench.h"
#include "Pisos.h"

#include "almacen/GrupoEscritura.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/EscritorAnsi.h"
#include "extemporaneas/PagosExtemporaneos.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace
{

const int kEmpleados = Escala(200000);
const int kFilas = Escala(100000);

// A sheet of kFilas late-payment rows (nine columns) of the store's employees, built once.
QString LibroPagos()
{
    return LibroUnaVez(QStringLiteral("extemporaneas-%1").arg(kFilas), [](lxw_workbook* libro) {
        lxw_worksheet* hoja = workbook_add_worksheet(libro, "Pagos");
        const char* const titulos[] = {"CURP",  "DIASCOT",   "DIASINC", "DIASAUS", "SUELDO",
                                       "FIJOS", "AHORROSOL", "IMPSOL",  "VIVIENDA"};
        for (int c = 0; c < 9; ++c)
            worksheet_write_string(hoja, 0, lxw_col_t(c), titulos[c], nullptr);
        for (int i = 0; i < kFilas; ++i) {
            const lxw_row_t f = lxw_row_t(i + 1);
            // Every 50th CURP belongs to nobody, so the list of rows not found is used too.
            const QString curp =
                i % 50 == 0 ? QStringLiteral("XXXX%1HDFNNN00").arg(i, 6, 10, QLatin1Char('0'))
                            : GeneradorAlmacen::Curp((i * 7) % kEmpleados);
            worksheet_write_string(hoja, f, 0, curp.toLatin1().constData(), nullptr);
            worksheet_write_number(hoja, f, 1, 60 + i % 2, nullptr);
            worksheet_write_number(hoja, f, 2, i % 3, nullptr);
            worksheet_write_number(hoja, f, 3, 0, nullptr);
            worksheet_write_number(hoja, f, 4, 5000.0 + (i % 1000) / 100.0, nullptr);
            if (i % 4) worksheet_write_number(hoja, f, 5, 1500, nullptr);
            worksheet_write_string(hoja, f, 6, i % 2 ? "1" : "0", nullptr);
            worksheet_write_number(hoja, f, 7, (i % 500) / 10.0, nullptr);
            worksheet_write_number(hoja, f, 8, 800.25, nullptr);
        }
    });
}

void BM_ImportarExtemporaneas(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-importar-ext"));
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    base.Ejecutar(QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 1)"));
    const QString libro = LibroPagos();
    qint64 faltantes = 0;
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        LibroExcel excel(libro);
        auto hoja = excel.AbrirHoja(QStringLiteral("Pagos"));
        faltantes = 0;
        PagosExtemporaneos::Importar(base, 1, *hoja, true, [&](const QString&) { ++faltantes; });
        state.PauseTiming();
        // The log's copy into the file runs after the load; the next run starts without it.
        base.EsperarPuntoControl();
        base.Ejecutar(QStringLiteral("DELETE FROM EmpleadosBimExt"));
        state.ResumeTiming();
    }
    if (faltantes != kFilas / 50) state.SkipWithError("faltantes inesperados");
    state.counters["filas"] = kFilas;
    AnotarMemoria(state);
}
BENCHMARK(BM_ImportarExtemporaneas)->Unit(benchmark::kMillisecond)->Iterations(3);

// The load's floor in the store: the same INSERTs of the same rows, through the same write
// groups, with values ready to bind (no sheet, no lookups).
void BM_PisoEscrituraExtemporaneas(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-piso-escritura-ext"));
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    base.Ejecutar(QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 1)"));
    std::vector<QByteArray> numeros;
    for (int i = 0; i < kFilas; ++i)
        numeros.push_back(GeneradorAlmacen::NumEmp((i * 7) % kEmpleados).toUtf8());
    for (auto _ : state) {
        Sentencia insertar(base, QStringLiteral("INSERT INTO EmpleadosBimExt (NumEmp, DiasCot, "
                                                "DiasInc, DiasAus, SueldoBas, PagosFijos, "
                                                "AhorroSol, ImporteSol, Vivienda, IdBimestre) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        GrupoEscritura grupo(base);
        for (int i = 0; i < kFilas; ++i) {
            if (i % 50 == 0) continue;
            const QByteArray& n = numeros[size_t(i)];
            insertar.EnlazarUtf8(0, std::string_view(n.constData(), size_t(n.size())));
            insertar.EnlazarUtf8(1, i % 2 ? "61" : "60");
            insertar.EnlazarUtf8(2, i % 3 == 1 ? "1" : i % 3 ? "2" : "0");
            insertar.EnlazarUtf8(3, "0");
            insertar.Enlazar(4, 5000.0 + (i % 1000) / 100.0);
            insertar.Enlazar(5, i % 4 ? 1500.0 : 0.0);
            insertar.EnlazarUtf8(6, i % 2 ? "1" : "0");
            insertar.Enlazar(7, (i % 500) / 10.0);
            insertar.Enlazar(8, 800.25);
            insertar.Enlazar(9, qint64(1));
            insertar.Ejecutar();
            grupo.Fila();
        }
        grupo.Terminar();
        state.PauseTiming();
        base.EsperarPuntoControl();
        base.Ejecutar(QStringLiteral("DELETE FROM EmpleadosBimExt"));
        state.ResumeTiming();
    }
    state.counters["filas"] = kFilas;
}
BENCHMARK(BM_PisoEscrituraExtemporaneas)->Unit(benchmark::kMillisecond)->Iterations(3);

// A store with late-payment period 1 holding kFilas rows, one per employee from the first.
void PrepararPeriodo(TConexion& base, const QTemporaryDir& dir)
{
    Almacen::Abrir(base, GeneradorAlmacen::Copiar(kEmpleados, dir.path()));
    base.Ejecutar(QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 1)"));
    base.Ejecutar(
        QStringLiteral("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, DiasCot, DiasInc, "
                       "DiasAus, SueldoBas, PagosFijos, AhorroSol, ImporteSol, Vivienda) "
                       "SELECT 1, NumEmp, '61', '0', '3', 5000 + IdEmpleado % 1000 / 100.0, "
                       "IdEmpleado % 4 * 500, '1', IdEmpleado % 500 / 10.0, 800.25 "
                       "FROM Empleados WHERE IdEmpleado <= ?"),
        {kFilas});
}

void BM_ArchivoExtemporaneas(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-archivo-ext"));
    PrepararPeriodo(base, dir);
    const QString salida = dir.filePath(QStringLiteral("extemporaneas.txt"));
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        EscritorAnsi escritor(salida);
        PagosExtemporaneos::CrearArchivo(base, 1, QDate(2026, 12, 15), ModoVivienda::ConVivienda,
                                         escritor);
        escritor.Cerrar();
    }
    // Every detail record is at least 394 characters and CR LF.
    if (QFileInfo(salida).size() < qint64(kFilas) * 396) state.SkipWithError("archivo incompleto");
    state.counters["filas"] = kFilas;
    AnotarMemoria(state);
}
BENCHMARK(BM_ArchivoExtemporaneas)->Unit(benchmark::kMillisecond);

void BM_PisoInflarExtemporaneas(benchmark::State& state)
{
    PisoInflarHoja(state, LibroPagos());
}
BENCHMARK(BM_PisoInflarExtemporaneas)->Unit(benchmark::kMillisecond);

void BM_PisoConsultaExtemporaneas(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-piso-ext"));
    PrepararPeriodo(base, dir);
    PisoConsulta(state, [&] { return PagosExtemporaneos::Filas(base, 1); });
}
BENCHMARK(BM_PisoConsultaExtemporaneas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutarBenchmarks(argc, argv);
}
