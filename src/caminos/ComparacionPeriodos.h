#pragma once

#include "caminos/TotalesLayout.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class TConexion;

// A period and what its file holds.
struct PeriodoTotal {
    qint64 id = 0;
    int anio = 0;
    int bimestre = 0;
    qint64 registros = 0;
    qint64 centavos = 0;
    // "2027-3".
    QString Nombre() const;
};

// A period of the voluntary or late-payment road beside the previous period of the same
// road (by year and period): the employees new in it, those gone, those whose amount
// changed by more than a threshold, and the totals of the last twelve periods. Amounts are
// those the file writes, summed per employee (a record's amount fields as written).
class ComparacionPeriodos
{
public:
    static constexpr double kUmbral = 30; // percent, the window's default

    struct Empleado {
        QString numEmp, curp, nombre;
        qint64 anterior = 0, actual = 0; // cents
        bool enAnterior = false, enActual = false;
        // The change over the previous amount in percent; none from nothing.
        std::optional<double> Porcentaje() const;
    };

    // What the file of a period of the road holds (lista: every record).
    using Totales = std::function<TotalesLayout(qint64 idBimestre, bool lista)>;
    // tabla: "Bimestres" or "BimestresExt". Throws "No existe el bimestre N." for an unknown
    // period.
    static ComparacionPeriodos Comparar(TConexion& base, const QString& tabla, qint64 idBimestre,
                                        const Totales& totales);

    const PeriodoTotal& Actual() const { return m_actual; }
    const std::optional<PeriodoTotal>& Anterior() const { return m_anterior; }
    // Up to twelve periods, oldest first, the last one Actual().
    const QVector<PeriodoTotal>& Historia() const { return m_historia; }

    QVector<Empleado> Nuevos() const;
    QVector<Empleado> Ausentes() const;
    // Present in both periods, with an amount that changed by more than umbral percent of
    // the previous one (any change from nothing).
    QVector<Empleado> Cambios(double umbral) const;
    static bool Cambio(qint64 anterior, qint64 actual, double umbral);

    // The lines of valtiner-cli comparar, fields separated by tabs: the two periods
    // (PERIODO), the employees (NUEVO, AUSENTE, CAMBIO) and the twelve totals (HISTORIA).
    QStringList Lineas(double umbral) const;

private:
    PeriodoTotal m_actual;
    std::optional<PeriodoTotal> m_anterior;
    QVector<PeriodoTotal> m_historia;
    QVector<Empleado> m_empleados; // by employee number
};
