#include "EjecutarBench.h"

#include <QFile>
#include <QtGlobal>
#include <sys/resource.h>

// Apart from EjecutarBench.cpp, which needs the widgets: a benchmark of a piece below them
// links that piece alone, so its process maps what a program using the piece maps.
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
