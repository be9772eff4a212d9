#include "anexo/Seleccion.h"

#include "almacen/GrupoPropio.h"
#include "almacen/TConexion.h"
#include "app/Bitacora.h"
#include "app/Periodos.h"
#include "app/Roles.h"
#include "base/ErrorOperacion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

const QString Seleccion::kSinBimestre =
    QStringLiteral("Elija primero un bimestre de aportaciones voluntarias.");
const QString Seleccion::kSinBimestreExt =
    QStringLiteral("Elija primero un bimestre de pagos extemporáneos.");

namespace
{

// One change of the marks and its one log entry, in one commit. Only the marks that change
// are written, so the count is theirs.
void CambiarMarcas(TConexion& base, const QString& como, const QString& sql,
                   const QVariantList& valores = {})
{
    Roles::ExigirCaptura(Roles::kSeleccionar);
    GrupoPropio grupo(base);
    Bitacora::Marcas(base, como, base.Ejecutar(sql, valores));
    grupo.Confirmar();
}
} // namespace

void Seleccion::Todos(TConexion& base)
{
    CambiarMarcas(base, QStringLiteral("Todos"),
                  QStringLiteral("UPDATE Empleados SET Elegido = 1 WHERE Elegido = 0"));
}

void Seleccion::Ninguno(TConexion& base)
{
    CambiarMarcas(base, QStringLiteral("Ninguno"),
                  QStringLiteral("UPDATE Empleados SET Elegido = 0 WHERE Elegido <> 0"));
}

void Seleccion::Solidario(TConexion& base, qint64 idBimestre)
{
    Roles::ExigirCaptura(Roles::kSeleccionar);
    Periodos::Verificar(base, QStringLiteral("Bimestres"), idBimestre);
    // NumEmp compares as the store compares the employee's number.
    CambiarMarcas(base, QStringLiteral("Solidario, bimestre %1").arg(idBimestre),
                  QStringLiteral("UPDATE Empleados SET Elegido = 1 WHERE Elegido = 0 AND NumEmp "
                                 "IN (SELECT NumEmp FROM EmpleadosBim WHERE IdBimestre = ?)"),
                  {idBimestre});
}

void Seleccion::Extemporaneos(TConexion& base, qint64 idBimestre)
{
    Roles::ExigirCaptura(Roles::kSeleccionar);
    Periodos::Verificar(base, QStringLiteral("BimestresExt"), idBimestre);
    CambiarMarcas(base, QStringLiteral("extemporaneos, bimestre %1").arg(idBimestre),
                  QStringLiteral("UPDATE Empleados SET Elegido = 1 WHERE Elegido = 0 AND NumEmp "
                                 "IN (SELECT NumEmp FROM EmpleadosBimExt WHERE IdBimestre = ?)"),
                  {idBimestre});
}

void Seleccion::Curps(TConexion& base, const QStringList& lineas)
{
    Roles::ExigirCaptura(Roles::kSeleccionar);
    QJsonArray lista;
    for (const QString& linea : lineas)
        if (!linea.isEmpty()) lista.append(linea);
    if (lista.isEmpty()) return;
    // One statement for the whole list, bound as one value: each key keeps its own index.
    const QString json = QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact));
    const QString claves = base.Dialecto().ElementosJson();
    CambiarMarcas(base, QStringLiteral("lista de CURP"),
                  QStringLiteral("UPDATE Empleados SET Elegido = 1 WHERE Elegido = 0 AND (Curp "
                                 "IN ") +
                      claves + QStringLiteral(" OR Curp_2 IN ") + claves + QLatin1Char(')'),
                  {json, json});
}

void Seleccion::VerificarBajas(TConexion& base, const std::function<void(const QString&)>& linea)
{
    LecturaUnica lectura(base);
    QSqlQuery q = base.Preparar(
        QStringLiteral("SELECT Curp FROM Empleados WHERE Elegido <> 0 ORDER BY IdEmpleado"));
    base.Ejecutar(q);
    qint64 cuenta = 0;
    while (q.next()) {
        linea(q.value(0).toString());
        ++cuenta;
    }
    if (q.lastError().isValid()) throw ErrorOperacion(DescribirErrorSql(q));
    linea(QString::number(cuenta));
}
