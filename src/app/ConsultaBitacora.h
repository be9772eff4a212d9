#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TConexion;

// The audit log (Bitacora) as its window lists it.
class ConsultaBitacora
{
public:
    // What the window filters by: the days from desde to hasta (either may be invalid: no
    // bound), who (empty: anyone), and an employee: the text of its number or name, or its
    // IdEmpleado (empty: every entry).
    struct Filtro {
        QDate desde, hasta;
        QString quien;
        QString empleado;
    };
    // The query of the window's list, newest first, with its bound values.
    static QString Consulta(TConexion& base, const Filtro& filtro, QVariantList* valores);
    // The names that appear as who, sorted.
    static QStringList Quienes(TConexion& base);
};
