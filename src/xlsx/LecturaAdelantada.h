#pragma once

#include "base/Hilo.h"
#include "base/Relevo.h"

#include <QtGlobal>
#include <functional>
#include <memory>

// Reads a byte source on a second thread, a few fixed blocks ahead of the reader, so
// inflating a part and parsing it share the machine's cores while memory stays at those few
// blocks. A failure of the source reaches the reader, as the same exception, once the reader
// has taken every byte that came before it.
class LecturaAdelantada
{
public:
    // Fills up to max bytes; 0 at the end. Runs on the second thread and may throw.
    using Fuente = std::function<qint64(char* destino, qint64 max)>;

    static constexpr qint64 kBloque = 128 * 1024;
    static constexpr int kBloques = 4;

    explicit LecturaAdelantada(Fuente fuente) : m_fuente(std::move(fuente)) {}
    // Stops the thread between two reads of the source and waits for it.
    ~LecturaAdelantada();
    LecturaAdelantada(const LecturaAdelantada&) = delete;
    LecturaAdelantada& operator=(const LecturaAdelantada&) = delete;

    // Starts the thread; false when no thread can be had, and then the source is not read.
    bool Iniciar();
    // Fills up to max bytes, waiting only while it has nothing yet; 0 at the end.
    qint64 Leer(char* destino, qint64 max);
    // Bytes handed to the reader so far.
    qint64 Entregados() const { return m_entregados; }

private:
    struct Bloque {
        std::unique_ptr<char[]> datos;
        qint64 largo = 0;
    };

    void Producir();
    bool Llenar(Bloque& b);

    Fuente m_fuente;
    Relevo<Bloque, kBloques> m_relevo;
    // The reader's side, touched by the reader only, on a cache line of its own.
    alignas(64) Bloque* m_bloque = nullptr; // being read
    qint64 m_posicion = 0;                  // within it
    qint64 m_entregados = 0;
    Hilo m_hilo; // last: joined before the ring and the source go
};
