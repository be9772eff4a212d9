#include "layout/ArchivoLayout.h"

#include "plataforma/EscritorAnsi.h"
#include "plataforma/Sentencia.h"
#include "plataforma/TConexion.h"
#include "plataforma/TTable.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

const QString ArchivoLayout::kSinRegistros = QStringLiteral("No existen registros para exportar");

QString ArchivoLayout::Encabezado(TConexion& base, const DatosEncabezado& datos)
{
    TTable encabezado(&base, QStringLiteral("encabezado"));
    encabezado.Open();
    return EncabezadoLayout(encabezado, datos);
}

namespace
{

// Rows pass from the reading thread to the building one in batches: one hand-over per
// batch, not per row, and a bounded number of them, so memory stays small.
constexpr int kFilasPorLote = 256;
constexpr int kLotes = 16;

class Tuberia
{
public:
    Tuberia(Sentencia& consulta, const std::vector<FilaCopiada::Forma>& formas,
            const ArchivoLayout::Armado& armado)
        : m_consulta(consulta), m_formas(formas), m_armado(armado)
    {
        for (Lote& l : m_lotes)
            l.filas.resize(kFilasPorLote);
    }

    void Correr(EscritorAnsi& salida, qint64 total, const AvisoProgreso& progreso)
    {
        std::thread constructor;
        try {
            constructor = std::thread([this, &salida] { Construir(salida); });
        } catch (const std::system_error&) {
            return Solo(salida, total, progreso); // no thread to be had
        }
        try {
            Leer(total, progreso);
        } catch (...) {
            Parar();
            constructor.join();
            throw;
        }
        constructor.join();
        if (m_error) std::rethrow_exception(m_error);
    }

private:
    struct Lote {
        std::vector<FilaCopiada> filas;
        int cantidad = 0;
    };

    // Everything on the caller's thread, row by row.
    void Solo(EscritorAnsi& salida, qint64 total, const AvisoProgreso& progreso)
    {
        if (m_armado.preparar) m_armado.preparar();
        MedidorProgreso medidor(progreso);
        FilaCopiada fila;
        qint64 hechas = 0;
        while (m_consulta.Siguiente()) {
            fila.Copiar(m_consulta, m_formas);
            if (m_armado.leida) m_armado.leida(m_consulta);
            salida.EscribirLinea(m_armado.registro(fila));
            medidor.Avanzar(++hechas, total);
        }
    }

    // The caller's thread: the only one that touches the store's connection.
    void Leer(qint64 total, const AvisoProgreso& progreso)
    {
        MedidorProgreso medidor(progreso);
        qint64 hechas = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> bloqueo(m_mutex);
                m_cambio.wait(bloqueo, [this] { return m_error || m_llenos - m_vaciados < kLotes; });
                if (m_error) return;
            }
            // Free until it is counted as filled.
            Lote& lote = m_lotes[size_t(m_llenos % kLotes)];
            lote.cantidad = 0;
            bool fin = false;
            while (lote.cantidad < kFilasPorLote) {
                if (!m_consulta.Siguiente()) {
                    fin = true;
                    break;
                }
                lote.filas[size_t(lote.cantidad++)].Copiar(m_consulta, m_formas);
                if (m_armado.leida) m_armado.leida(m_consulta);
                medidor.Avanzar(++hechas, total);
            }
            {
                const std::lock_guard<std::mutex> bloqueo(m_mutex);
                ++m_llenos;
                m_fin = fin;
            }
            m_cambio.notify_all();
            if (fin) return;
        }
    }

    void Construir(EscritorAnsi& salida)
    {
        try {
            if (m_armado.preparar) m_armado.preparar();
            QString registro;
            for (;;) {
                {
                    std::unique_lock<std::mutex> bloqueo(m_mutex);
                    m_cambio.wait(bloqueo,
                                  [this] { return m_parar || m_vaciados < m_llenos || m_fin; });
                    if (m_parar || m_vaciados == m_llenos) return;
                }
                const Lote& lote = m_lotes[size_t(m_vaciados % kLotes)];
                for (int i = 0; i < lote.cantidad; ++i) {
                    registro = m_armado.registro(lote.filas[size_t(i)]);
                    salida.EscribirLinea(registro);
                }
                {
                    const std::lock_guard<std::mutex> bloqueo(m_mutex);
                    ++m_vaciados;
                }
                m_cambio.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard<std::mutex> bloqueo(m_mutex);
                m_error = std::current_exception();
            }
            m_cambio.notify_all();
        }
    }

    void Parar()
    {
        {
            const std::lock_guard<std::mutex> bloqueo(m_mutex);
            m_parar = true;
        }
        m_cambio.notify_all();
    }

    Sentencia& m_consulta;
    const std::vector<FilaCopiada::Forma>& m_formas;
    const ArchivoLayout::Armado& m_armado;
    std::array<Lote, kLotes> m_lotes;
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    qint64 m_llenos = 0;   // batches the reader handed over
    qint64 m_vaciados = 0; // batches the builder wrote
    bool m_fin = false;    // the reader handed over its last batch
    bool m_parar = false;  // the reader failed: the builder stops
    std::exception_ptr m_error; // the builder failed: the reader stops
};

} // namespace

void ArchivoLayout::EscribirRegistros(EscritorAnsi& salida, const QString& encabezado,
                                      Sentencia& consulta, qint64 total,
                                      const std::vector<FilaCopiada::Forma>& formas,
                                      const Armado& armado, const AvisoProgreso& progreso)
{
    salida.EscribirLinea(encabezado);
    Tuberia(consulta, formas, armado).Correr(salida, total, progreso);
}
