#include "EjecutarBench.h"
#include "GeneradorAlmacen.h"
#include "LibrosBench.h"
#include "Pisos.h"

#include "almacen/GrupoEscritura.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "anexo/AnexoA.h"
#include "anexo/DatosSiri.h"
#include "anexo/Seleccion.h"
#include "app/Almacen.h"
#include "base/EscritorAnsi.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <xlsxwriter.h>

namespace
{

const int kEmpleados = Escala(200000);
const int kFilas = Escala(100000);

// A SIRI sheet of kFilas rows, every column the import reads plus two it ignores; every
// 50th CURP names nobody. In the store's order (row i, employee 7i, as a sheet sorted by
// employee number lists them) or the same rows shuffled, as a sheet sorted by CURP or by name.
// As a month's file does, it gives most employees what the store holds; a share picked with a
// fixed seed (the same rows in both orders) changes a few fields: 18 % a raise (the three
// salaries), 6 % an address (street, neighbourhood, postcode), 6 % the days (of contribution,
// of disability, of absence).
QString LibroSiri(bool barajada)
{
    return LibroUnaVez(
        QStringLiteral("siri-%1-cambios%2").arg(kFilas).arg(barajada ? "-barajada" : ""),
        [&](lxw_workbook* libro) {
            lxw_worksheet* hoja = workbook_add_worksheet(libro, "SIRI");
            lxw_format* formatoFecha = workbook_add_format(libro);
            format_set_num_format(formatoFecha, "dd/mm/yyyy");
            const char* titulos[] = {"Curp",         "Nombres",   "Apaterno",     "Fecha_nac",
                                     "Entidad_Nac",  "EdoCivil",  "Sexo",         "Domicilio",
                                     "Colonia",      "Poblacion", "CodPos",       "Entidad",
                                     "Nombramiento", "RegAfore",  "FechaIngreso", "FechaCot",
                                     "CredFov",      "DiasCot",   "DiasInc",      "DiasAus",
                                     "SueldoBasCot", "SueldoRCV", "SueldoViv",    "AhorroSol",
                                     "ImpAhoSol",    "Rfc"};
            // Each column's value among GeneradorAlmacen::Valores, and its kind.
            enum Clase { Texto, Numero, Fecha };
            constexpr std::pair<int, Clase> columnas[] = {
                {5, Texto},   {1, Texto},   {2, Texto},   {9, Fecha},   {10, Numero}, {12, Numero},
                {11, Texto},  {13, Texto},  {14, Texto},  {15, Texto},  {16, Texto},  {17, Numero},
                {18, Numero}, {19, Numero}, {20, Fecha},  {21, Fecha},  {22, Numero}, {23, Texto},
                {24, Texto},  {25, Texto},  {26, Numero}, {27, Numero}, {28, Numero}, {29, Numero},
                {30, Numero}, {4, Texto}};
            for (lxw_col_t c = 0; c < std::size(titulos); ++c)
                worksheet_write_string(hoja, 0, c, titulos[c], nullptr);
            std::mt19937 azar(28);
            std::vector<int> cambio(kFilas);
            for (int& c : cambio) {
                const unsigned u = azar() % 100;
                c = u < 18 ? 1 : u < 24 ? 2 : u < 30 ? 3 : 0;
            }
            const std::vector<int> orden = OrdenFilas(kFilas, barajada);
            for (int n = 0; n < kFilas; ++n) {
                const lxw_row_t r = lxw_row_t(n + 1);
                const int i = orden[size_t(n)];
                const int e = (i * 7) % kEmpleados;
                QVariantList v = GeneradorAlmacen::Valores(e);
                if (i % 50 == 0)
                    v[5] = QStringLiteral("XXXX%1HDFNNN00").arg(i, 6, 10, QLatin1Char('0'));
                switch (cambio[size_t(i)]) {
                case 1:
                    for (int k : {26, 27, 28})
                        v[k] = std::round(v[k].toDouble() * 103.5) / 100.0;
                    break;
                case 2:
                    v[13] = QStringLiteral("AV JUAREZ NUM %1").arg(1 + i % 900);
                    v[14] = QStringLiteral("SAN JOSE");
                    v[16] = QStringLiteral("%1").arg(50000 + i % 900, 5, 10, QLatin1Char('0'));
                    break;
                case 3:
                    v[23] = QStringLiteral("57");
                    v[24] = QStringLiteral("3");
                    v[25] = QStringLiteral("1");
                    break;
                }
                for (lxw_col_t c = 0; c < std::size(columnas); ++c) {
                    const QVariant& valor = v[columnas[c].first];
                    switch (columnas[c].second) {
                    case Texto:
                        worksheet_write_string(hoja, r, c, valor.toString().toUtf8().constData(),
                                               nullptr);
                        break;
                    case Numero:
                        worksheet_write_number(hoja, r, c, valor.toDouble(), nullptr);
                        break;
                    case Fecha: {
                        const QDate d = QDate::fromString(valor.toString(), Qt::ISODate);
                        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                        worksheet_write_datetime(hoja, r, c, &dt, formatoFecha);
                        break;
                    }
                    }
                }
            }
        });
}

// A private copy of the large store, so the changes do not reach the shared one.
QString CopiaAlmacen(const QTemporaryDir& dir)
{
    const QString copia = dir.filePath(QStringLiteral("valtiner.db"));
    QFile::copy(GeneradorAlmacen::Preparar(kEmpleados), copia);
    return copia;
}

// Each run writes into a fresh copy of the large store: writing the same values again
// leaves every page as it was, and would measure no writing at all. Copying the store and
// closing it (which waits for the log's copy into the file, after the writes) are not timed.
void EnCopiaNueva(benchmark::State& state, TConexion& base, const std::function<void()>& correr)
{
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        Almacen::Abrir(base, CopiaAlmacen(*dir));
        state.ResumeTiming();
        correr();
        state.PauseTiming();
        base.Cerrar();
        dir.reset();
        state.ResumeTiming();
    }
}

// barajada: the sheet's rows shuffled.
void BM_ImportarSiri(benchmark::State& state)
{
    const QString libro = LibroSiri(state.range(0) != 0);
    qint64 faltantes = 0, diario = 0;
    TConexion base(QStringLiteral("bench-siri"));
    EnCopiaNueva(state, base, [&] {
        LibroExcel excel(libro);
        auto hoja = excel.AbrirHoja(QStringLiteral("SIRI"));
        faltantes = 0;
        DatosSiri::Importar(base, *hoja, [&](const QString&) { ++faltantes; });
        state.PauseTiming();
        diario = base.Valor(QStringLiteral("SELECT count(*) FROM CargasEmpleados")).toLongLong();
        state.ResumeTiming();
    });
    if (faltantes != kFilas / 50) state.SkipWithError("faltantes inesperados");
    state.counters["filas"] = kFilas;
    AnotarMemoria(state);
    // The employees the load changed: the rows of its journal.
    state.counters["diario"] = double(diario);
}
BENCHMARK(BM_ImportarSiri)
    ->ArgName("barajada")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ElegirTodos(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-todos"));
    Almacen::Abrir(base, CopiaAlmacen(dir));
    for (auto _ : state) {
        Seleccion::Todos(base);
        state.PauseTiming();
        Seleccion::Ninguno(base);
        state.ResumeTiming();
    }
    state.counters["empleados"] = kEmpleados;
}
BENCHMARK(BM_ElegirTodos)->Unit(benchmark::kMillisecond);

void BM_ElegirCurps(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-curps"));
    Almacen::Abrir(base, CopiaAlmacen(dir));
    QStringList lineas;
    for (int i = 0; i < kFilas; ++i)
        lineas << (i % 50 == 0 ? QString() : GeneradorAlmacen::Curp((i * 7) % kEmpleados));
    for (auto _ : state) {
        Seleccion::Curps(base, lineas);
        state.PauseTiming();
        Seleccion::Ninguno(base);
        state.ResumeTiming();
    }
    state.counters["lineas"] = kFilas;
}
BENCHMARK(BM_ElegirCurps)->Unit(benchmark::kMillisecond);

// A store with the first kFilas employees chosen and rows for most of them in both periods;
// the options of a file that reads both.
OpcionesAnexo PrepararAnexo(TConexion& base, const QTemporaryDir& dir)
{
    Almacen::Abrir(base, CopiaAlmacen(dir));
    base.Ejecutar(QStringLiteral("UPDATE Empleados SET Elegido = (IdEmpleado <= ?)"), {kFilas});
    base.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)"));
    base.Ejecutar(QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 1)"));
    // Rows for most of the chosen employees in both periods.
    base.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) "
                                 "SELECT 1, NumEmp, 100 + IdEmpleado % 1000 / 100.0, Curp "
                                 "FROM Empleados WHERE IdEmpleado % 10 <> 0"));
    base.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, SueldoBas) "
                                 "SELECT 1, NumEmp, 9000 + IdEmpleado % 500 "
                                 "FROM Empleados WHERE IdEmpleado % 10 <> 1"));
    OpcionesAnexo opciones;
    opciones.fecha = QDate(2026, 12, 15);
    opciones.ahorroSolidario = 1;
    opciones.extemporanea = 1;
    return opciones;
}

void BM_ArchivoAnexoA(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-anexo"));
    const OpcionesAnexo opciones = PrepararAnexo(base, dir);
    const QString salida = dir.filePath(QStringLiteral("anexo.txt"));
    qint64 curps = 0;
    ReiniciarMemoriaMaxima();
    for (auto _ : state) {
        curps = 0;
        EscritorAnsi escritor(salida);
        AnexoA::CrearArchivo(base, opciones, escritor, [&](const QString&) { ++curps; });
        escritor.Cerrar();
    }
    if (curps != kFilas || QFileInfo(salida).size() < qint64(kFilas) * 600)
        state.SkipWithError("archivo incompleto");
    state.counters["registros"] = kFilas;
    AnotarMemoria(state);
}
BENCHMARK(BM_ArchivoAnexoA)->Unit(benchmark::kMillisecond);

void BM_PisoInflarSiri(benchmark::State& state)
{
    PisoInflarHoja(state, LibroSiri(false));
}
BENCHMARK(BM_PisoInflarSiri)->Unit(benchmark::kMillisecond);

// The SIRI load's floor in the store: the same UPDATEs of the same employees in the sheet's
// order (barajada: the shuffled sheet's), in groups of 500 rows, with values ready to bind (no
// sheet, no lookups).
void BM_PisoEscrituraSiri(benchmark::State& state)
{
    std::vector<qint64> ids;
    for (const int i : OrdenFilas(kFilas, state.range(0) != 0))
        if (i % 50 != 0) ids.push_back((i * 7) % kEmpleados + 1);
    TConexion base(QStringLiteral("bench-piso-siri"));
    EnCopiaNueva(state, base, [&] {
        Sentencia actualizar(
            base, QStringLiteral("UPDATE Empleados SET Fecha_nac=?,Entidad_Nac=?,EdoCivil=?,"
                                 "Sexo=?,Domicilio=?,Colonia=?,Poblacion=?,CodPos=?,Entidad=?,"
                                 "Nombramiento=?,RegAfore=?,FechaIngreso=?,FechaCot=?,"
                                 "CredFov=?,DiasCot=?,DiasInc=?,DiasAus=?,SueldoBasCot=?,"
                                 "SueldoRCV=?,SueldoViv=?,AhorroSol=?,ImpAhoSol=? "
                                 "WHERE IdEmpleado=?"));
        GrupoEscritura grupo(base);
        for (size_t n = 0; n < ids.size(); ++n) {
            const qint64 i = qint64(n);
            const double sueldo = 8000.0 + double(i % 400) * 87.2535;
            int p = 0;
            actualizar.EnlazarUtf8(p++, "1970-01-02");
            actualizar.Enlazar(p++, 1 + i % 32);
            actualizar.EnlazarUtf8(p++, i % 2 ? "1" : "0");
            actualizar.EnlazarUtf8(p++, i % 2 ? "M" : "F");
            actualizar.EnlazarUtf8(p++, "CALLE REFORMA NUM 123");
            actualizar.EnlazarUtf8(p++, "CENTRO");
            actualizar.EnlazarUtf8(p++, "TOLUCA");
            actualizar.EnlazarUtf8(p++, "50000");
            actualizar.Enlazar(p++, qint64(15));
            actualizar.Enlazar(p++, 1 + i % 3);
            actualizar.Enlazar(p++, qint64(1));
            actualizar.EnlazarUtf8(p++, "1995-02-03");
            actualizar.EnlazarUtf8(p++, "1995-02-03");
            actualizar.Enlazar(p++, qint64(i % 5 == 0));
            actualizar.EnlazarUtf8(p++, "61");
            actualizar.EnlazarUtf8(p++, "0");
            actualizar.EnlazarUtf8(p++, "0");
            actualizar.Enlazar(p++, sueldo);
            actualizar.Enlazar(p++, sueldo + 100);
            actualizar.Enlazar(p++, sueldo + 100);
            actualizar.Enlazar(p++, qint64(i % 3 == 0));
            actualizar.Enlazar(p++, i % 3 == 0 ? 250.0 : 0.0);
            actualizar.Enlazar(p++, ids[n]);
            actualizar.Ejecutar();
            grupo.Fila();
        }
        grupo.Terminar();
    });
    state.counters["filas"] = double(ids.size());
}
BENCHMARK(BM_PisoEscrituraSiri)
    ->ArgName("barajada")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PisoConsultaAnexoA(benchmark::State& state)
{
    QTemporaryDir dir;
    TConexion base(QStringLiteral("bench-piso-anexo"));
    const OpcionesAnexo opciones = PrepararAnexo(base, dir);
    PisoConsulta(state, [&] { return AnexoA::Seleccionados(base, opciones); });
}
BENCHMARK(BM_PisoConsultaAnexoA)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutarBenchmarks(argc, argv);
}
