#include "EjecutarBench.h"

#include "controles/Mensajes.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

int EjecutarBenchmarks(int argc, char** argv, bool conVentanas)
{
    if (conVentanas) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (conVentanas) {
        app = std::make_unique<QApplication>(argc, argv);
        Mensajes::ModoPrueba(true);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

long long MemoriaMaximaMb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

int Escala(int n)
{
    static const bool grande = qEnvironmentVariableIsSet("VALTINER_BENCH_GRANDE");
    return grande ? 10 * n : n;
}
