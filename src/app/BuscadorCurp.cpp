#include "app/BuscadorCurp.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"

#include <QSqlError>

BuscadorCurp::BuscadorCurp(TConexion& base) : m_consulta(base.Base())
{
    m_consulta.setForwardOnly(true);
    // Each key on its own index; an OR would sort through a temporary table every row.
    if (!m_consulta.prepare(QStringLiteral(
            "SELECT NumEmp, IdEmpleado FROM Empleados WHERE IdEmpleado = min("
            "ifnull((SELECT min(IdEmpleado) FROM Empleados WHERE Curp = ?), 9223372036854775807), "
            "ifnull((SELECT min(IdEmpleado) FROM Empleados WHERE Curp_2 = ?), "
            "9223372036854775807))")))
        throw ErrorOperacion(DescribirErrorSql(m_consulta.lastError()));
}

bool BuscadorCurp::Buscar(const QString& curp, QVariant* numEmp, qint64* idEmpleado)
{
    // A cell without a CURP names no one, not an employee whose second CURP was left empty.
    if (curp.trimmed().isEmpty()) return false;
    m_consulta.bindValue(0, curp);
    m_consulta.bindValue(1, curp);
    if (!m_consulta.exec()) throw ErrorOperacion(DescribirErrorSql(m_consulta.lastError()));
    if (!m_consulta.next()) return false;
    if (numEmp) *numEmp = m_consulta.value(0);
    if (idEmpleado) *idEmpleado = m_consulta.value(1).toLongLong();
    m_consulta.finish();
    return true;
}
