#pragma once

#include <QString>

class TConexion;

// A small set of fictional employees, periods, amounts and header values, so that a
// newcomer can try every window.
class DatosDemo
{
public:
    static void Cargar(TConexion& base);
    // Letters a CURP takes from a name: its first inner vowel and first inner consonant.
    static QChar VocalInterna(const QString& nombre);
    static QChar ConsonanteInterna(const QString& nombre);
};
