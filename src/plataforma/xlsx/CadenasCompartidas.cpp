#include "plataforma/xlsx/CadenasCompartidas.h"

#include "plataforma/xlsx/LectorXml.h"

#include <charconv>
#include <limits>

namespace
{
using Evento = LectorXml::Evento;

// Appends the text of the element just opened; elements inside it are skipped.
void CapturarTexto(LectorXml& x, std::string& destino)
{
    for (;;) {
        const Evento e = x.Siguiente();
        if (e == Evento::Texto)
            x.AnexarTexto(destino);
        else if (e == Evento::Inicio)
            x.SaltarElemento();
        else
            return;
    }
}

size_t Reserva(std::string_view cuenta)
{
    size_t n = 0;
    std::from_chars(cuenta.data(), cuenta.data() + cuenta.size(), n);
    // The count is a hint from the file, never trusted for more than a modest reserve.
    return std::min<size_t>(n, 1u << 20);
}
} // namespace

void CadenasCompartidas::Cargar(FlujoZip& flujo)
{
    LectorXml x(flujo);
    m_datos.clear();
    m_inicios.assign(1, 0);
    int nivelSi = -1;
    for (;;) {
        const Evento e = x.Siguiente();
        if (e == Evento::FinDocumento) return;
        if (e == Evento::Fin && x.Profundidad() == nivelSi - 1) {
            if (m_datos.size() > std::numeric_limits<quint32>::max())
                x.Error(QStringLiteral("las cadenas compartidas son demasiado grandes"));
            m_inicios.push_back(static_cast<quint32>(m_datos.size()));
            nivelSi = -1;
            continue;
        }
        if (e != Evento::Inicio) continue;
        const std::string_view nombre = x.Nombre();
        if (nivelSi < 0) {
            if (nombre == "sst")
                m_inicios.reserve(Reserva(x.Atributo("uniqueCount")) + 1);
            else if (nombre == "si")
                nivelSi = x.Profundidad();
            continue;
        }
        if (nombre == "t")
            CapturarTexto(x, m_datos);
        else if (nombre == "rPh" || nombre == "rPr" || nombre == "phoneticPr")
            x.SaltarElemento();
    }
}

std::string_view CadenasCompartidas::Cadena(qint64 indice) const
{
    const auto i = static_cast<size_t>(indice);
    return std::string_view(m_datos).substr(m_inicios[i], m_inicios[i + 1] - m_inicios[i]);
}
