#pragma once

#include <QStringList>

// Names of the six two-month periods and the year lists of the period windows.
class Periodos
{
public:
    // "1er Bimestre" ... "6to. Bimestre"; empty outside 1 to 6.
    static QString Nombre(int bimestre);
    static QStringList Nombres();
    // From primero to next year, so this year's and next year's periods can be recorded.
    static QStringList Anios(int primero);
};
