#include "EjecutarBench.h"

#include <QFile>
#include <QtGlobal>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Apart from EjecutarBench.cpp, which needs the widgets: a benchmark of a piece below them
// links that piece alone, so its process maps what a program using the piece maps.

namespace
{
// With VALTINER_BENCH_DESGLOSE set, a thread reads the process's resident memory every
// 10 ms and keeps the largest of each part: the heap and other private memory (RssAnon) and
// the mapped pages of files (RssFile: the store's pages SQLite reads through its map).
class Muestreo
{
public:
    static Muestreo* Activo()
    {
        static Muestreo* m =
            qEnvironmentVariableIsSet("VALTINER_BENCH_DESGLOSE") ? new Muestreo : nullptr;
        return m;
    }
    void Reiniciar()
    {
        m_anonima = 0;
        m_archivo = 0;
    }
    double AnonimaMb() const { return double(m_anonima) / 1024.0; }
    double ArchivoMb() const { return double(m_archivo) / 1024.0; }

private:
    Muestreo()
    {
        std::thread([this] {
            for (;;) {
                Leer();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }).detach();
    }
    void Leer()
    {
        QFile estado(QStringLiteral("/proc/self/status"));
        if (!estado.open(QIODevice::ReadOnly)) return;
        for (const QByteArray& linea : estado.readAll().split('\n')) {
            const auto kb = [&] { return linea.mid(8).trimmed().split(' ').value(0).toLongLong(); };
            if (linea.startsWith("RssAnon:"))
                m_anonima = std::max<long long>(m_anonima, kb());
            else if (linea.startsWith("RssFile:"))
                m_archivo = std::max<long long>(m_archivo, kb());
        }
    }
    std::atomic<long long> m_anonima{0};
    std::atomic<long long> m_archivo{0};
};
} // namespace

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
#if defined(__GLIBC__)
    // What earlier benchmarks of the same process freed goes back to the system first: the
    // peak starts from what the process holds, not from the heap they left.
    malloc_trim(0);
#endif
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    if (Muestreo* m = Muestreo::Activo()) m->Reiniciar();
}

void AnotarMemoria(benchmark::State& state)
{
    state.counters["memoria_max_MB"] = MemoriaMaximaMb();
    if (const Muestreo* m = Muestreo::Activo()) {
        state.counters["anonima_max_MB"] = m->AnonimaMb();
        state.counters["mapeada_max_MB"] = m->ArchivoMb();
    }
}

int Escala(int n)
{
    static const bool grande = qEnvironmentVariableIsSet("VALTINER_BENCH_GRANDE");
    return grande ? 10 * n : n;
}
