#include "app/Periodos.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"

#include <QDate>

const QString Periodos::kSinPeriodo = QStringLiteral("Elija o guarde primero un bimestre.");

QStringList Periodos::Nombres()
{
    return {QStringLiteral("1er Bimestre"),  QStringLiteral("2do. Bimestre"),
            QStringLiteral("3er. Bimestre"), QStringLiteral("4to. Bimestre"),
            QStringLiteral("5to. Bimestre"), QStringLiteral("6to. Bimestre")};
}

QString Periodos::Nombre(int bimestre)
{
    return bimestre >= 1 && bimestre <= 6 ? Nombres().at(bimestre - 1) : QString();
}

QStringList Periodos::Anios(int primero)
{
    QStringList anios;
    const int ultimo = QDate::currentDate().year() + 1;
    for (int a = primero; a <= ultimo; ++a)
        anios << QString::number(a);
    return anios;
}

void Periodos::Verificar(TConexion& base, const QString& tabla, qint64 idBimestre)
{
    // Only the two period tables are ever named here, never outside text.
    Q_ASSERT(tabla == QLatin1String("Bimestres") || tabla == QLatin1String("BimestresExt"));
    if (idBimestre <= 0 || base.Valor(QStringLiteral("SELECT count(*) FROM ") + tabla +
                                          QStringLiteral(" WHERE IdBimestre = ?"),
                                      {idBimestre})
                                   .toLongLong() == 0)
        throw ErrorOperacion(QStringLiteral("No existe el bimestre ") +
                             QString::number(idBimestre) + QLatin1Char('.'));
}

qint64 Periodos::ContarFilas(TConexion& base, const QString& tabla, qint64 idBimestre)
{
    Q_ASSERT(tabla == QLatin1String("EmpleadosBim") || tabla == QLatin1String("EmpleadosBimExt"));
    return base
        .Valor(QStringLiteral("SELECT count(*) FROM ") + tabla +
                   QStringLiteral(" WHERE IdBimestre = ?"),
               {idBimestre})
        .toLongLong();
}

void Periodos::EliminarFilas(TConexion& base, const QString& tabla, qint64 idBimestre)
{
    Q_ASSERT(tabla == QLatin1String("EmpleadosBim") || tabla == QLatin1String("EmpleadosBimExt"));
    if (idBimestre <= 0) throw ErrorOperacion(kSinPeriodo);
    base.Ejecutar(QStringLiteral("Delete from ") + tabla + QStringLiteral(" where IdBimestre = ") +
                  QString::number(idBimestre));
}

QString Periodos::UnirEmpleado(const TConexion& base, const QString& numEmp)
{
    const QString n = QStringLiteral("(") + numEmp + QStringLiteral(")");
    if (base.EsPostgres()) {
        // The server matches all rows at once: each number's first employee, then a hash
        // join, instead of an index probe of the case-blind keys per row. repeat() with a
        // count of 0 or less gives the empty text, as substr() does in the file.
        return QStringLiteral(" LEFT JOIN (SELECT NumEmp, min(IdEmpleado) AS IdEmpleado FROM "
                              "Empleados GROUP BY NumEmp) primero ON primero.NumEmp = "
                              "CAST(repeat('0', 10 - length(") +
               n + QStringLiteral(")) || ") + n +
               QStringLiteral(" AS citext) LEFT JOIN Empleados e ON e.IdEmpleado = "
                              "primero.IdEmpleado");
    }
    // substr with a count of 0 or less gives the empty text: a number of ten or more is
    // taken whole.
    return QStringLiteral(" LEFT JOIN Empleados e ON e.IdEmpleado = (SELECT x.IdEmpleado FROM "
                          "Empleados x WHERE x.NumEmp = substr('0000000000', 1, 10 - length(") +
           n + QStringLiteral(")) || ") + n + QStringLiteral(" ORDER BY x.IdEmpleado LIMIT 1)");
}
