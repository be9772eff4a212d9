#include "EjecutarBench.h"
#include "GeneradorAlmacen.h"

#include "app/Almacen.h"
#include "app/Udm.h"
#include "catalogos/UBuscarEmp.h"
#include "plataforma/Mensajes.h"
#include "plataforma/TConexion.h"
#include "plataforma/TDBGrid.h"
#include "plataforma/TQuery.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace
{

// One keystroke in the employee search: the query runs again and the grid is redrawn.
void BM_TeclaEnBusqueda(benchmark::State& state)
{
    const int empleados = int(state.range(0));
    Tdm datos;
    Almacen::Abrir(*datos.Conector, GeneradorAlmacen::Preparar(empleados));
    TFBuscarEmp dialogo;
    dialogo.show();
    dialogo.Limpiar();
    QApplication::processEvents();
    // Typing a surname letter by letter, then deleting it, keystroke after keystroke.
    const QStringList textos{"G",   "GA", "GAR", "GARC", "GARCI", "GARCIA", "GARCI", "GARC",
                             "GAR", "GA", "G",   "",     "1",     "12",     "123",   "12"};
    int i = 0;
    for (auto _ : state) {
        dialogo.txtBus->setText(textos[i++ % textos.size()]);
        dialogo.JvDBGrid1->viewport()->repaint();
        benchmark::DoNotOptimize(dialogo.QBuscar->FilasConocidas());
    }
    state.counters["empleados"] = empleados;
}
BENCHMARK(BM_TeclaEnBusqueda)->Arg(200000)->Unit(benchmark::kMillisecond);

// The worst keystroke: a text that nobody holds makes the store read every employee.
void BM_TeclaSinCoincidencias(benchmark::State& state)
{
    const int empleados = int(state.range(0));
    Tdm datos;
    Almacen::Abrir(*datos.Conector, GeneradorAlmacen::Preparar(empleados));
    TFBuscarEmp dialogo;
    dialogo.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        dialogo.txtBus->setText(i++ % 2 ? QStringLiteral("XQZ") : QStringLiteral("XQZW"));
        dialogo.JvDBGrid1->viewport()->repaint();
        if (dialogo.QBuscar->FilasConocidas() != 0)
            state.SkipWithError("se esperaba una lista vacía");
    }
}
BENCHMARK(BM_TeclaSinCoincidencias)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return EjecutarBenchmarks(argc, argv, true);
}
