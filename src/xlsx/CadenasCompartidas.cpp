#include "xlsx/CadenasCompartidas.h"

#include "xlsx/FlujoZip.h"
#include "xlsx/LectorXml.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace
{
using Evento = LectorXml::Evento;

// The count is a hint from the file: an item takes at least five bytes of the part.
size_t Reserva(std::string_view cuenta, qint64 cota)
{
    size_t n = 0;
    std::from_chars(cuenta.data(), cuenta.data() + cuenta.size(), n);
    return std::min<size_t>(n, static_cast<size_t>(cota / 5) + 1);
}
} // namespace

void CadenasCompartidas::Cargar(FlujoZip& flujo)
{
    LectorXml x(flujo);
    m_datos.clear();
    m_bases.clear();
    m_distancias.clear();
    m_lejanos.clear();
    Anotar(0);
    // Decoded text is never longer than its XML: sized once from the part, the block never
    // moves while it fills.
    const qint64 cota = flujo.Cota();
    m_datos.reserve(static_cast<size_t>(cota));
    Leer(x, cota);
    m_conEscapes = std::string_view(m_datos).find("_x") != std::string_view::npos;
    unsigned char altos = 0; // one pass the compiler widens; no early exit on purpose
    for (const char c : m_datos)
        altos |= static_cast<unsigned char>(c);
    m_simples = !m_conEscapes && altos < 0x80;
    // An overstated size leaves a block much larger than its text.
    if (m_datos.capacity() > 2 * m_datos.size() + (1u << 20)) m_datos.shrink_to_fit();
}

void CadenasCompartidas::Leer(LectorXml& x, qint64 cota)
{
    int nivelSi = -1;
    const auto Cerrar = [&] {
        if (m_datos.size() > std::numeric_limits<quint32>::max())
            x.Error(QStringLiteral("las cadenas compartidas son demasiado grandes"));
        Anotar(static_cast<quint32>(m_datos.size()));
    };
    for (;;) {
        // Nearly every item is one plain text, read whole without the turns below.
        if (nivelSi < 0 && x.CadenaComun(m_datos)) {
            Cerrar();
            continue;
        }
        const Evento e = x.Siguiente();
        if (e == Evento::FinDocumento) return;
        if (e == Evento::Fin && x.Profundidad() == nivelSi - 1) {
            Cerrar();
            nivelSi = -1;
            continue;
        }
        if (e != Evento::Inicio) continue;
        const std::string_view nombre = x.Nombre();
        if (nivelSi < 0) {
            if (Igual(nombre, "sst")) {
                const size_t n = Reserva(x.Atributo("uniqueCount"), cota) + 1;
                m_distancias.reserve(n);
                m_bases.reserve(n / kBloque + 1);
            } else if (Igual(nombre, "si"))
                nivelSi = x.Profundidad();
            continue;
        }
        if (Igual(nombre, "t"))
            x.CapturarTexto(m_datos);
        else if (Igual(nombre, "rPh") || Igual(nombre, "rPr") || Igual(nombre, "phoneticPr"))
            x.SaltarElemento();
    }
}

void CadenasCompartidas::Anotar(quint32 inicio)
{
    const size_t i = m_distancias.size();
    if (i % kBloque == 0) m_bases.push_back(inicio);
    const quint32 distancia = inicio - m_bases.back();
    if (distancia < kLejos) {
        m_distancias.push_back(static_cast<quint16>(distancia));
        return;
    }
    m_distancias.push_back(kLejos);
    m_lejanos.emplace_back(static_cast<quint32>(i), inicio);
}

quint32 CadenasCompartidas::Lejano(size_t i) const
{
    const auto lejano = std::lower_bound(
        m_lejanos.begin(), m_lejanos.end(), i,
        [](const std::pair<quint32, quint32>& p, size_t numero) { return p.first < numero; });
    return lejano->second;
}
