#include "EjecutarBench.h"

#include "controles/Mensajes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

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
