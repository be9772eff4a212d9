#include "EjecutarBench.h"

#include "controles/Mensajes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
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

double MemoriaMaximaMb()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (estado.open(QIODevice::ReadOnly))
        for (const QByteArray& linea : estado.readAll().split('\n'))
            if (linea.startsWith("VmHWM:"))
                return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

void ReiniciarMemoriaMaxima()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

int Escala(int n)
{
    static const bool grande = qEnvironmentVariableIsSet("VALTINER_BENCH_GRANDE");
    return grande ? 10 * n : n;
}
