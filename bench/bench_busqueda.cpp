#include "BaseServidor.h"
#include "EjecutarBench.h"
#include "GeneradorAlmacen.h"

#include "app/Almacen.h"
#include "app/Udm.h"
#include "catalogos/UBuscarEmp.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>

namespace
{

// Each keystroke benchmark over 200,000 employees in the file, and on the test server when
// one is named (VALTINER_PG_PRUEBA).
#define REGISTRAR(nombre)                                                                          \
    BENCHMARK(nombre)->Apply([](benchmark::internal::Benchmark* b) {                               \
        b->ArgNames({"empleados", "servidor"})->Unit(benchmark::kMillisecond);                     \
        b->Args({200000, 0});                                                                      \
        if (BaseServidor::Hay()) b->Args({200000, 1});                                             \
    })

// The search dialog shown over the store of N employees: the file, or (servidor) a copy of
// it on the test server.
class Busqueda
{
public:
    Busqueda(int empleados, bool servidor)
    {
        Almacen::Abrir(*m_datos.Conector, servidor ? Servidor(empleados).Direccion()
                                                   : GeneradorAlmacen::Preparar(empleados));
        m_dialogo = std::make_unique<TFBuscarEmp>();
        m_dialogo->show();
        m_dialogo->Limpiar();
        QApplication::processEvents();
    }

    // One keystroke: the query runs again and the grid is redrawn; the rows read for it.
    int Teclear(const QString& texto)
    {
        m_dialogo->txtBus->setText(texto);
        m_dialogo->JvDBGrid1->viewport()->repaint();
        return m_dialogo->QBuscar->FilasConocidas();
    }

private:
    // The server's copy is made once per process, since the search only reads: the benchmark
    // library runs each benchmark several times to choose its iterations. It stays on the test
    // server when the process ends (the next run drops it first).
    static BaseServidor& Servidor(int empleados)
    {
        static BaseServidor* servidor =
            new BaseServidor(QStringLiteral("bench_busqueda"), empleados);
        return *servidor;
    }

    Tdm m_datos;
    std::unique_ptr<TFBuscarEmp> m_dialogo;
};

// Keystrokes taken in turn from textos; a row read where none was expected fails the run.
void Teclas(benchmark::State& state, const QStringList& textos, bool vacias = false)
{
    Busqueda busqueda(int(state.range(0)), state.range(1) != 0);
    int i = 0;
    // The target holds for every keystroke, not only on average: the slowest time of each
    // text is kept, and the label names the slowest text.
    std::map<QString, double> peores;
    for (auto _ : state) {
        const QString& texto = textos[i++ % textos.size()];
        const auto inicio = std::chrono::steady_clock::now();
        const int filas = busqueda.Teclear(texto);
        double& peor = peores[texto];
        peor = std::max(peor, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - inicio)
                                  .count());
        benchmark::DoNotOptimize(filas);
        if (vacias && filas != 0) state.SkipWithError("se esperaba una lista vacía");
    }
    const auto peor =
        std::max_element(peores.begin(), peores.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    state.counters["empleados"] = double(state.range(0));
    state.counters["peor_ms"] = peor == peores.end() ? 0 : peor->second;
    if (peor != peores.end())
        state.SetLabel(QStringLiteral("peor: «%1»").arg(peor->first).toStdString());
}

// Typing a surname letter by letter, then deleting it, then a number.
void BM_TeclaEnBusqueda(benchmark::State& state)
{
    Teclas(state, {"G", "GA", "GAR", "GARC", "GARCI", "GARCIA", "GARCI", "GARC", "GAR", "GA", "G",
                   "", "1", "12", "123", "12"});
}
REGISTRAR(BM_TeclaEnBusqueda);

// The worst keystroke: a text that nobody holds.
void BM_TeclaSinCoincidencias(benchmark::State& state)
{
    Teclas(state, {"XQZ", "XQZW"}, true);
}
REGISTRAR(BM_TeclaSinCoincidencias);

// One or two letters that nobody holds: too short for most indexes.
void BM_TeclaCortaSinCoincidencias(benchmark::State& state)
{
    Teclas(state, {"Ø", "ØK", "W", "WX"}, true);
}
REGISTRAR(BM_TeclaCortaSinCoincidencias);

// Names typed without their accents, letter by letter: "maria" finds every MARÍA, "jose"
// every JOSÉ.
void BM_TeclaSinAcentos(benchmark::State& state)
{
    Teclas(state, {"m", "ma", "mar", "mari", "maria", "mari", "mar", "ma", "m", "", "j", "jo",
                   "jos", "jose", "jose ", "jose h", "jose he", "jose her"});
}
REGISTRAR(BM_TeclaSinAcentos);

// A given name and two surnames typed letter by letter: the full-name rule for texts with
// blanks, over names that many employees share.
void BM_TeclaNombreCompleto(benchmark::State& state)
{
    const QString nombre = QStringLiteral("maria garcia lopez");
    QStringList textos;
    for (int n = 6; n <= nombre.size(); ++n)
        textos << nombre.left(n);
    Teclas(state, textos);
}
REGISTRAR(BM_TeclaNombreCompleto);

} // namespace

int main(int argc, char** argv)
{
    return EjecutarBenchmarks(argc, argv, true);
}
