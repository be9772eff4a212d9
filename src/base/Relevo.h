#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

// Batches handed from one thread to another through a fixed ring: one hand-over per batch,
// not per row, and at most N in flight, so memory stays small. The giving side ends the
// stream, with or without a failure, and the taking side gets that end after every batch
// handed over before it. Either side may stop the exchange; the other then gets no more
// batches.
// The state both threads write sits on cache lines of its own (64 bytes), apart from the
// batches and from whatever lies around the ring: sharing a line with fields one side
// writes often cost the .xlsx reader an eighth of its speed.
template <class Lote, int N> class alignas(64) Relevo
{
public:
    // The giving side: the next batch to fill, once one is free; null once stopped.
    Lote* Vacio()
    {
        std::unique_lock<std::mutex> bloqueo(m_mutex);
        // With the ring full, the giving side waits until half of it is free: one wake for
        // half the ring's batches rather than one for each, which a fast giver otherwise pays
        // for every batch it hands over.
        if (m_llenos - m_vaciados >= m_usados)
            m_cambio.wait(bloqueo,
                          [this] { return m_parado || m_llenos - m_vaciados <= m_usados / 2; });
        if (m_parado) return nullptr;
        return &m_lotes[size_t(m_llenos % m_usados)];
    }
    // Before the exchange starts: only the first n batches (1..N) are used, so that a side
    // that needs less room ahead holds less memory.
    void Limitar(int n) { m_usados = n < 1 ? 1 : n > N ? N : n; }
    // The batch Vacio gave is filled.
    void Entregar()
    {
        {
            const std::lock_guard<std::mutex> bloqueo(m_mutex);
            ++m_llenos;
        }
        m_cambio.notify_all();
    }
    // Nothing follows the batches handed over; with an error, the taking side gets it raised
    // after them.
    void Terminar(std::exception_ptr error = nullptr)
    {
        {
            const std::lock_guard<std::mutex> bloqueo(m_mutex);
            m_fin = true;
            m_error = std::move(error);
        }
        m_cambio.notify_all();
    }

    // The taking side: the next filled batch; null at the end of the stream or once stopped.
    // Raises the giving side's error, once every batch before it was taken.
    Lote* Lleno()
    {
        std::unique_lock<std::mutex> bloqueo(m_mutex);
        m_cambio.wait(bloqueo, [this] { return m_parado || m_vaciados < m_llenos || m_fin; });
        if (m_parado) return nullptr;
        if (m_vaciados < m_llenos) return &m_lotes[size_t(m_vaciados % m_usados)];
        if (m_error) std::rethrow_exception(m_error);
        return nullptr;
    }
    // A filled batch is there: Lleno gives it without waiting.
    bool HayLleno()
    {
        const std::lock_guard<std::mutex> bloqueo(m_mutex);
        return !m_parado && m_vaciados < m_llenos;
    }
    // The batch Lleno gave is done with, and free again.
    void Devolver()
    {
        bool despertar = false;
        {
            const std::lock_guard<std::mutex> bloqueo(m_mutex);
            ++m_vaciados;
            // Only the giving side waits for a free batch, and only for half the ring.
            despertar = m_llenos - m_vaciados == m_usados / 2;
        }
        if (despertar) m_cambio.notify_all();
    }

    // Either side: the exchange ends here.
    void Parar()
    {
        {
            const std::lock_guard<std::mutex> bloqueo(m_mutex);
            m_parado = true;
        }
        m_cambio.notify_all();
    }
    // For a long fill to stop between its pieces.
    bool Parado() const { return m_parado; }

    // For setting the batches up before the exchange starts.
    std::array<Lote, N>& Lotes() { return m_lotes; }

private:
    std::array<Lote, N> m_lotes;
    alignas(64) std::mutex m_mutex;
    std::condition_variable m_cambio;
    int64_t m_usados = N;   // batches in the ring (Limitar)
    int64_t m_llenos = 0;   // batches handed over
    int64_t m_vaciados = 0; // batches given back
    bool m_fin = false;     // nothing follows the batches handed over
    std::exception_ptr m_error;
    std::atomic<bool> m_parado{false}; // written under m_mutex, so the waits see it
};
