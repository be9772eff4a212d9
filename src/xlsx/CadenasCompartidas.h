#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

class FlujoZip;
class LectorXml;

// The shared strings of a workbook, read as a stream and kept packed in one UTF-8 block with
// the offset where each begins, so half a million distinct strings cost a few megabytes.
class CadenasCompartidas
{
public:
    void Cargar(FlujoZip& flujo);
    qint64 Cantidad() const { return static_cast<qint64>(m_inicios.size()) - 1; }
    // Rich-text runs joined, phonetic runs left out; _xHHHH_ escapes still in place.
    std::string_view Cadena(qint64 indice) const
    {
        const auto i = static_cast<size_t>(indice);
        return std::string_view(m_datos).substr(m_inicios[i], m_inicios[i + 1] - m_inicios[i]);
    }
    bool Vacia(quint32 indice) const { return m_inicios[indice] == m_inicios[indice + 1]; }
    // Some string may hold an _xHHHH_ escape; false spares each cell the search.
    bool ConEscapes() const { return m_conEscapes; }

private:
    void Leer(LectorXml& x, qint64 cota);

    std::string m_datos;
    std::vector<quint32> m_inicios{0};
    bool m_conEscapes = false;
};
