#include "almacen/SumaFilas.h"

#include "almacen/Sentencia.h"

#include <charconv>

ClaseValor ClaseDe(const Sentencia& s, int c)
{
    if (s.EsNulo(c)) return ClaseValor::Nulo;
    if (s.EsEntero(c)) return ClaseValor::Entero;
    if (s.EsNumero(c)) return ClaseValor::Real;
    return ClaseValor::Texto;
}

template <typename T> void SumaFilas::Numero(T v)
{
    char texto[32];
    const auto r = std::to_chars(texto, texto + sizeof texto, v);
    m_texto.append(texto, r.ptr - texto);
}

void SumaFilas::Entero(qint64 v)
{
    m_texto += 'I';
    Numero(v);
    m_texto += ';';
}

void SumaFilas::Real(double v)
{
    m_texto += 'R';
    Numero(v);
    m_texto += ';';
}

void SumaFilas::Texto(std::string_view t)
{
    m_texto += 'T';
    Numero(qint64(t.size()));
    m_texto += ':';
    m_texto.append(t.data(), qsizetype(t.size()));
}

void SumaFilas::Fila()
{
    m_texto += '\n';
    ++m_filas;
    if (m_texto.size() >= 64 * 1024) Volcar();
}

void SumaFilas::Valor(const Sentencia& s, int c, ClaseValor clase)
{
    switch (clase) {
    case ClaseValor::Nulo:
        return Nulo();
    case ClaseValor::Entero:
        return Entero(s.Entero(c));
    case ClaseValor::Real:
        return Real(s.Real(c));
    case ClaseValor::Texto:
        return Texto(s.Utf8(c));
    }
}

QByteArray SumaFilas::Resultado()
{
    Volcar();
    return m_hash.result().toHex();
}

void SumaFilas::Volcar()
{
    m_hash.addData(m_texto);
    m_texto.resize(0); // keeps its room for the next rows
}
