#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

class FlujoZip;
class LectorXml;

// The shared strings of a workbook, read as a stream and kept packed in one UTF-8 block with
// the place where each begins, so half a million distinct strings cost a few megabytes.
class CadenasCompartidas
{
public:
    void Cargar(FlujoZip& flujo);
    qint64 Cantidad() const { return static_cast<qint64>(m_distancias.size()) - 1; }
    // Rich-text runs joined, phonetic runs left out; _xHHHH_ escapes still in place.
    std::string_view Cadena(qint64 indice) const
    {
        const auto i = static_cast<size_t>(indice);
        const quint32 inicio = Inicio(i);
        return std::string_view(m_datos).substr(inicio, Inicio(i + 1) - inicio);
    }
    bool Vacia(quint32 indice) const { return Inicio(indice) == Inicio(size_t(indice) + 1); }
    // Some string may hold an _xHHHH_ escape; false spares each cell the search.
    bool ConEscapes() const { return m_conEscapes; }
    // Every string is plain ASCII with no escape: each reads as its own bytes, as text or
    // as UTF-8, without a look at them.
    bool Simples() const { return m_simples; }

private:
    // Where each string begins: a base every kBloque strings and, for each string, its
    // distance from that base in 16 bits (half the memory of a full place); a string that
    // begins farther on than that is listed apart.
    static constexpr size_t kBloque = 64;
    static constexpr quint16 kLejos = 0xFFFF;

    void Leer(LectorXml& x, qint64 cota);
    // Adds the place where the next string begins.
    void Anotar(quint32 inicio);
    quint32 Inicio(size_t i) const
    {
        const quint16 d = m_distancias[i];
        return d != kLejos ? m_bases[i / kBloque] + d : Lejano(i);
    }
    quint32 Lejano(size_t i) const;

    std::string m_datos;
    std::vector<quint32> m_bases{0};
    std::vector<quint16> m_distancias{0};
    std::vector<std::pair<quint32, quint32>> m_lejanos; // number and place, by number
    bool m_conEscapes = false;
    bool m_simples = false;
};
