#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

class FlujoZip;

// The shared strings of a workbook, read as a stream and kept packed in one UTF-8 block so
// half a million distinct strings cost a few megabytes.
class CadenasCompartidas
{
public:
    void Cargar(FlujoZip& flujo);
    qint64 Cantidad() const { return static_cast<qint64>(m_inicios.size()) - 1; }
    // Rich-text runs joined, phonetic runs left out; _xHHHH_ escapes still in place.
    std::string_view Cadena(qint64 indice) const;

private:
    std::string m_datos;
    std::vector<quint32> m_inicios{0};
};
