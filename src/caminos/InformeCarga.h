#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

class TConexion;
struct ResumenCarga;

// What a clerk reads after a load, where they are looking: the count and amount totals of a
// period's rows under its grid, and in a chooser the line that opens each load's list of
// rows that matched no one.
namespace InformeCarga
{

// An amount column of a period's rows table and the caption its total goes under.
struct ColumnaImporte {
    QString columna;
    QString titulo;
};

struct TotalesPeriodo {
    qint64 filas = 0;
    QVector<double> importes; // one per column asked, in their order
};

// The rows of tabla ("EmpleadosBim" or "EmpleadosBimExt") in the period and the sum of each
// amount column over them, from one read. A period with no rows gives zeros.
TotalesPeriodo Sumar(TConexion& base, const QString& tabla, qint64 idBimestre,
                     const QVector<ColumnaImporte>& columnas);

// "Registros: 3    Total: 1,234.50": the count, then each column's caption and total.
QString TextoTotales(const TotalesPeriodo& totales, const QVector<ColumnaImporte>& columnas);

// An amount as the windows show it: two decimals, Mexican digit grouping ("1,234.50"),
// rounded as the store keeps amounts and the layout files write them.
QString Importe(double importe);

// The line that opens a load's part of the list: when, which workbook (its file name) and
// which sheet, "--- 03/01/2027 10:45:12 · aportaciones.xlsx · hoja «Marzo» ---".
QString Encabezado(const QDateTime& cuando, const QString& libro, const QString& hoja);

// The caption of a load's amount column ("Ahorro_ST" gives "Aportación"); the column's own
// name for one without a caption.
QString TituloColumna(const QString& columna);
// The amount totals of a load: "importe total 1,384.75" for one column, "importes: Sueldo
// base 1,334.50, Vivienda 805.00" for several; empty for a load without amounts.
QString TextoImportes(const ResumenCarga& resumen);

// The chooser's line of the last load: "Última carga: 4 registros leídos, 2 guardados,
// 1 faltante, importe total 1,384.75"; a load stopped by an error says so and counts what
// stayed.
QString UltimaCarga(const ResumenCarga& resumen);

} // namespace InformeCarga
