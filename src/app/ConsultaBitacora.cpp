#include "app/ConsultaBitacora.h"

#include "almacen/TConexion.h"
#include "app/FiltroEmpleados.h"

#include <QSqlQuery>

QString ConsultaBitacora::Consulta(TConexion& base, const Filtro& filtro, QVariantList* valores)
{
    QStringList condiciones;
    valores->clear();
    if (filtro.desde.isValid()) {
        condiciones << QStringLiteral("Fecha >= ?");
        *valores << filtro.desde.toString(Qt::ISODate);
    }
    if (filtro.hasta.isValid()) {
        condiciones << QStringLiteral("Fecha < ?");
        *valores << filtro.hasta.addDays(1).toString(Qt::ISODate);
    }
    if (!filtro.quien.isEmpty()) {
        condiciones << QStringLiteral("Quien = ?");
        *valores << filtro.quien;
    }
    if (const QString texto = filtro.empleado.trimmed(); !texto.isEmpty()) {
        // The employee's own entries: by its identity, or by what the lists find for the text.
        const FiltroEmpleados::Consulta hallados =
            FiltroEmpleados::Seleccionar(base, QStringLiteral("IdEmpleado"), texto);
        condiciones << QStringLiteral("Tabla = 'Empleados' AND Fila IS NOT NULL AND (Fila = ? OR "
                                      "Fila IN (SELECT CAST(h.IdEmpleado AS TEXT) FROM (") +
                           hallados.sql + QStringLiteral(") h))");
        *valores << texto << hallados.valores;
    }
    QString sql = QStringLiteral("SELECT IdBitacora, Fecha, Quien, Tabla, Fila, Campo, Antes, "
                                 "Despues FROM Bitacora");
    if (!condiciones.isEmpty())
        sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY IdBitacora DESC");
}

QStringList ConsultaBitacora::Quienes(TConexion& base)
{
    QSqlQuery q = base.Preparar(QStringLiteral("SELECT DISTINCT Quien FROM Bitacora ORDER BY 1"));
    TConexion::Ejecutar(q);
    QStringList quienes;
    while (q.next())
        quienes << q.value(0).toString();
    return quienes;
}
