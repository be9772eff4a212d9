#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <string_view>

class Sentencia;

// The kind of a stored value.
enum class ClaseValor { Nulo, Entero, Real, Texto };

ClaseValor ClaseDe(const Sentencia& s, int c);

// Rows as one text, kind by kind, hashed as it grows: a whole number, a real in its shortest
// form that reads back exactly, a text with its length, a null. Both engines give the same
// text for the same values, so a sum made on one compares with a sum made on the other.
class SumaFilas
{
public:
    void Nulo() { m_texto += 'N'; }
    void Entero(qint64 v);
    void Real(double v);
    void Texto(std::string_view t);
    void Fila();
    void Valor(const Sentencia& s, int c, ClaseValor clase);
    void Valor(const Sentencia& s, int c) { Valor(s, c, ClaseDe(s, c)); }
    qint64 Filas() const { return m_filas; }
    // BLAKE2b-256 in hexadecimal; the sum is done after it.
    QByteArray Resultado();

private:
    template <typename T> void Numero(T v);
    void Volcar();

    QCryptographicHash m_hash{QCryptographicHash::Blake2b_256};
    QByteArray m_texto;
    qint64 m_filas = 0;
};
