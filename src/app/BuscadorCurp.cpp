#include "app/BuscadorCurp.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/FuncionesSqlite.h"
#include "plataforma/SentenciaSqlite.h"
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

void BuscadorCurp::Precargar(TConexion& base)
{
    m_indice.clear();
    m_empleados.clear();
    SentenciaSqlite q(
        base, QStringLiteral(
                  "SELECT IdEmpleado, NumEmp, Curp, Curp_2 FROM Empleados ORDER BY IdEmpleado"));
    while (q.Siguiente()) {
        const int n = int(m_empleados.size());
        m_empleados.push_back({q.Entero(0), q.EsNulo(1) ? QVariant() : QVariant(q.Texto(1))});
        // In IdEmpleado order, the first employee that holds a key keeps it.
        for (int c : {2, 3}) {
            if (q.EsNulo(c)) continue;
            const QByteArray clave = PlegarNocase(q.Texto(c));
            if (!m_indice.contains(clave)) m_indice.insert(clave, n);
        }
    }
    m_precargado = true;
}

bool BuscadorCurp::Buscar(const QString& curp, QVariant* numEmp, qint64* idEmpleado)
{
    // A cell without a CURP names no one, not an employee whose second CURP was left empty.
    if (curp.trimmed().isEmpty()) return false;
    if (m_precargado) {
        const auto it = m_indice.constFind(PlegarNocase(curp));
        if (it == m_indice.constEnd()) return false;
        const Empleado& e = m_empleados[size_t(it.value())];
        if (numEmp) *numEmp = e.numEmp;
        if (idEmpleado) *idEmpleado = e.id;
        return true;
    }
    m_consulta.bindValue(0, curp);
    m_consulta.bindValue(1, curp);
    if (!m_consulta.exec()) throw ErrorOperacion(DescribirErrorSql(m_consulta.lastError()));
    if (!m_consulta.next()) return false;
    if (numEmp) *numEmp = m_consulta.value(0);
    if (idEmpleado) *idEmpleado = m_consulta.value(1).toLongLong();
    m_consulta.finish();
    return true;
}

void BuscadorCurp::PrepararPara(TConexion& base, qint64 busquedas)
{
    // An indexed lookup costs a few microseconds; reading every key, about a microsecond
    // per employee. Past a few thousand rows the preload wins on any store.
    if (busquedas > 2000) Precargar(base);
}
