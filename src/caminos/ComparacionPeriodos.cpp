#include "caminos/ComparacionPeriodos.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Periodos.h"
#include "app/RegistroArchivos.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int kHistoria = 12;

// The employees of one period's records, by number (the CURP for a record without one).
void Sumar(const TotalesLayout& totales, QMap<QString, ComparacionPeriodos::Empleado>& empleados,
           bool actual)
{
    for (const TotalesLayout::Registro& r : totales.Lista()) {
        const QString clave = r.numEmp.isEmpty() ? QStringLiteral("CURP:") + r.curp : r.numEmp;
        ComparacionPeriodos::Empleado& e = empleados[clave];
        if (e.numEmp.isEmpty()) e.numEmp = r.numEmp;
        if (e.curp.isEmpty()) e.curp = r.curp;
        // The current period's name wins: it is the employee as the file now writes it.
        if (actual || e.nombre.isEmpty()) e.nombre = r.nombre.isEmpty() ? e.nombre : r.nombre;
        if (actual) {
            e.enActual = true;
            e.actual += r.total;
        } else {
            e.enAnterior = true;
            e.anterior += r.total;
        }
    }
}

QString Campo(QString v)
{
    for (QChar& c : v)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return v;
}

QString LineaPeriodo(const QString& cual, const PeriodoTotal& p)
{
    return QStringList{QStringLiteral("PERIODO"),
                       cual,
                       QString::number(p.id),
                       QString::number(p.anio),
                       QString::number(p.bimestre),
                       QString::number(p.registros),
                       RegistroArchivos::Pesos(p.centavos)}
        .join(QLatin1Char('\t'));
}

QString LineaEmpleado(const QString& clase, const ComparacionPeriodos::Empleado& e)
{
    const std::optional<double> cambio = e.Porcentaje();
    return QStringList{clase,
                       Campo(e.numEmp),
                       Campo(e.curp),
                       Campo(e.nombre),
                       e.enAnterior ? RegistroArchivos::Pesos(e.anterior) : QString(),
                       e.enActual ? RegistroArchivos::Pesos(e.actual) : QString(),
                       e.enAnterior && e.enActual && cambio ? QString::number(*cambio, 'f', 1)
                                                            : QString()}
        .join(QLatin1Char('\t'));
}

} // namespace

QString PeriodoTotal::Nombre() const
{
    return QStringLiteral("%1-%2").arg(anio).arg(bimestre);
}

std::optional<double> ComparacionPeriodos::Empleado::Porcentaje() const
{
    if (anterior == 0) return std::nullopt;
    return double(actual - anterior) * 100.0 / double(anterior);
}

bool ComparacionPeriodos::Cambio(qint64 anterior, qint64 actual, double umbral)
{
    if (anterior == actual) return false;
    if (anterior == 0) return true;
    // In cents, whole: 31 % of 100.00 is over 30 %, exactly 30 % is not.
    return std::fabs(double(actual - anterior)) * 100.0 > umbral * std::fabs(double(anterior));
}

ComparacionPeriodos ComparacionPeriodos::Comparar(TConexion& base, const QString& tabla,
                                                  qint64 idBimestre, const Totales& totales)
{
    LecturaUnica lectura(base);
    Periodos::Verificar(base, tabla, idBimestre);
    // A period without a year or number sorts first on both engines.
    Sentencia q(base, QStringLiteral("SELECT IdBimestre, coalesce(Anio, 0), coalesce(Bimestre, 0) "
                                     "FROM %1 ORDER BY 2, 3, 1")
                          .arg(tabla));
    QVector<PeriodoTotal> periodos;
    qsizetype actual = -1;
    while (q.Siguiente()) {
        PeriodoTotal p;
        p.id = q.Entero(0);
        p.anio = int(q.Entero(1));
        p.bimestre = int(q.Entero(2));
        if (p.id == idBimestre) actual = periodos.size();
        periodos.append(p);
    }
    ComparacionPeriodos c;
    const qsizetype desde = std::max<qsizetype>(0, actual - (kHistoria - 1));
    QMap<QString, Empleado> empleados;
    for (qsizetype i = desde; i <= actual; ++i) {
        PeriodoTotal& p = periodos[i];
        // The two compared are read with their records; the others need only their totals.
        const bool lista = i >= actual - 1;
        const TotalesLayout t = totales(p.id, lista);
        p.registros = t.Registros();
        p.centavos = t.Centavos();
        if (lista) Sumar(t, empleados, i == actual);
        c.m_historia.append(p);
    }
    c.m_actual = periodos[actual];
    if (actual > 0) c.m_anterior = periodos[actual - 1];
    c.m_empleados = empleados.values();
    return c;
}

QVector<ComparacionPeriodos::Empleado> ComparacionPeriodos::Nuevos() const
{
    QVector<Empleado> v;
    for (const Empleado& e : m_empleados)
        if (e.enActual && !e.enAnterior) v.append(e);
    return v;
}

QVector<ComparacionPeriodos::Empleado> ComparacionPeriodos::Ausentes() const
{
    QVector<Empleado> v;
    for (const Empleado& e : m_empleados)
        if (e.enAnterior && !e.enActual) v.append(e);
    return v;
}

QVector<ComparacionPeriodos::Empleado> ComparacionPeriodos::Cambios(double umbral) const
{
    QVector<Empleado> v;
    for (const Empleado& e : m_empleados)
        if (e.enActual && e.enAnterior && Cambio(e.anterior, e.actual, umbral)) v.append(e);
    return v;
}

QStringList ComparacionPeriodos::Lineas(double umbral) const
{
    QStringList lineas{LineaPeriodo(QStringLiteral("actual"), m_actual)};
    if (m_anterior) lineas << LineaPeriodo(QStringLiteral("anterior"), *m_anterior);
    for (const Empleado& e : Nuevos())
        lineas << LineaEmpleado(QStringLiteral("NUEVO"), e);
    for (const Empleado& e : Ausentes())
        lineas << LineaEmpleado(QStringLiteral("AUSENTE"), e);
    for (const Empleado& e : Cambios(umbral))
        lineas << LineaEmpleado(QStringLiteral("CAMBIO"), e);
    for (const PeriodoTotal& p : m_historia)
        lineas << QStringList{QStringLiteral("HISTORIA"),   QString::number(p.id),
                              QString::number(p.anio),      QString::number(p.bimestre),
                              QString::number(p.registros), RegistroArchivos::Pesos(p.centavos)}
                      .join(QLatin1Char('\t'));
    return lineas;
}
