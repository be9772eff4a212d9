#pragma once

#include <QStringList>
#include <QVariant>

class TConexion;

// The two-month periods: their names, the year lists of the period windows, and the
// checks the roads make on a period identifier.
class Periodos
{
public:
    // What a road says when it needs a saved current period and there is none.
    static const QString kSinPeriodo;

    // "1er Bimestre" ... "6to. Bimestre"; empty outside 1 to 6.
    static QString Nombre(int bimestre);
    static QStringList Nombres();
    // From primero to next year, so this year's and next year's periods can be recorded.
    static QStringList Anios(int primero);

    // Throws ErrorOperacion "No existe el bimestre N." when no row of tabla
    // ("Bimestres" or "BimestresExt") has that identifier.
    static void Verificar(TConexion& base, const QString& tabla, qint64 idBimestre);
    // Rows of tabla ("EmpleadosBim" or "EmpleadosBimExt") that belong to the period.
    static qint64 ContarFilas(TConexion& base, const QString& tabla, qint64 idBimestre);
    // The query of columnas over the rows b of tabla in one period (its one value, the
    // IdBimestre), in load order, each with the employee it names as e (all nulls when
    // none): the first employee (in the table's order) whose NumEmp equals numEmp, an SQL
    // text expression over the row, left-filled with "0" to ten characters; a longer number
    // is taken whole.
    static QString FilasConEmpleado(const TConexion& base, const QString& columnas,
                                    const QString& tabla, const QString& numEmp);
    // Deletes the period's rows of tabla; the period itself stays. The log records how many
    // rows went, on the period's own row.
    static void EliminarFilas(TConexion& base, const QString& tabla, qint64 idBimestre);
    // Adds a period to tabla ("Bimestres" or "BimestresExt"), recorded in the log; returns
    // its IdBimestre.
    static qint64 Agregar(TConexion& base, const QString& tabla, int anio, int bimestre,
                          const QVariant& observaciones);
};
