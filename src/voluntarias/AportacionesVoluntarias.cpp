#include "voluntarias/AportacionesVoluntarias.h"

#include "app/BuscadorCurp.h"
#include "layout/UEncabezadoLayout.h"
#include "layout/ULayout.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/EscritorAnsi.h"
#include "plataforma/GrupoEscritura.h"
#include "plataforma/TConexion.h"
#include "plataforma/xlsx/HojaExcel.h"

#include <QSqlError>
#include <QSqlQuery>

const QString AportacionesVoluntarias::kSinPeriodo =
    QStringLiteral("Elija o guarde primero un bimestre.");
const QString AportacionesVoluntarias::kSinRegistros =
    QStringLiteral("No existen registros para exportar");

namespace
{

QSqlQuery Preparar(TConexion& base, const QString& sql)
{
    QSqlQuery q(base.Base());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    return q;
}

void Ejecutar(QSqlQuery& q)
{
    if (!q.exec()) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
}

// What a stopped import kept, counted in the store: the group that failed may be gone.
QString Guardadas(TConexion& base, qint64 idBimestre, qint64 antes, qint64 insertadas,
                  int ultimaFila)
{
    qint64 guardadas = 0;
    try {
        guardadas = AportacionesVoluntarias::ContarRegistros(base, idBimestre) - antes;
    } catch (const ErrorOperacion&) {
        return QStringLiteral("\nNo se pudo saber cuántas aportaciones quedaron guardadas.");
    }
    if (guardadas <= 0) return QString();
    if (guardadas != insertadas)
        return QStringLiteral("\nQuedaron guardadas las primeras %1 aportaciones del libro.")
            .arg(guardadas);
    return QStringLiteral("\nQuedaron guardadas %1 aportaciones, de las filas del libro hasta "
                          "la %2.")
        .arg(guardadas)
        .arg(ultimaFila);
}

} // namespace

void AportacionesVoluntarias::VerificarPeriodo(TConexion& base, qint64 idBimestre)
{
    if (idBimestre <= 0 ||
        base.Valor(QStringLiteral("SELECT count(*) FROM Bimestres WHERE IdBimestre = ?"),
                   {idBimestre})
                .toLongLong() == 0)
        throw ErrorOperacion(QStringLiteral("No existe el bimestre ") +
                             QString::number(idBimestre) + QLatin1Char('.'));
}

void AportacionesVoluntarias::Importar(TConexion& base, qint64 idBimestre, HojaExcel& hoja,
                                       const std::function<void(const QString&)>& faltante,
                                       const AvisoProgreso& progreso)
{
    if (idBimestre <= 0) throw ErrorOperacion(kSinPeriodo);
    BuscadorCurp empleados(base);
    QSqlQuery insertar =
        Preparar(base, QStringLiteral("INSERT INTO EmpleadosBim (NumEmp, "
                                      "Ahorro_ST, IdBimestre, CURP) VALUES (?, ?, ?, ?)"));
    MedidorProgreso medidor(progreso);
    const qint64 antes = ContarRegistros(base, idBimestre);
    qint64 insertadas = 0;
    int ultimaFila = 0;
    try {
        GrupoEscritura grupo(base);
        while (hoja.Siguiente()) {
            medidor.Avanzar(hoja.FilasLeidas(), hoja.FilasEstimadas());
            const double importe = hoja.Numero(1);
            if (!(importe > 0)) continue;
            const QString curp = hoja.Texto(0);
            QVariant numEmp;
            if (!empleados.Buscar(curp, &numEmp)) {
                if (faltante) faltante(curp + QStringLiteral(" Faltante"));
                continue;
            }
            insertar.bindValue(0, numEmp);
            insertar.bindValue(1, importe);
            insertar.bindValue(2, idBimestre);
            insertar.bindValue(3, curp);
            Ejecutar(insertar);
            ++insertadas;
            ultimaFila = hoja.FilaActual();
            grupo.Fila();
        }
        grupo.Terminar();
    } catch (const ErrorOperacion& e) {
        throw ErrorOperacion(e.Mensaje() +
                             Guardadas(base, idBimestre, antes, insertadas, ultimaFila));
    }
}

qint64 AportacionesVoluntarias::ContarRegistros(TConexion& base, qint64 idBimestre)
{
    return base
        .Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = ?"),
               {idBimestre})
        .toLongLong();
}

QString AportacionesVoluntarias::Encabezado(TDataSet& encabezado, qint64 idBimestre,
                                            qint64 registros, const QDate& fecha)
{
    DatosEncabezado datos;
    datos.tipo = TipoLayout::Voluntarias;
    datos.registros = registros;
    datos.fecha = fecha;
    datos.idBimestre = idBimestre;
    return EncabezadoLayout(encabezado, datos);
}

QString AportacionesVoluntarias::Registro(const QString& rfc, const QString& curp,
                                          const QString& nss, const QString& apaterno,
                                          const QString& amaterno, const QString& nombres,
                                          const QString& cveRamo, double ahorro)
{
    const QString ceros12 = QStringLiteral("000000000000");
    return QStringLiteral("020982") + RellenarDerecha(rfc, 13) + RellenarDerecha(curp, 18) +
           RellenarDerecha(nss, 11) + RellenarDerecha(apaterno, 40) +
           RellenarDerecha(amaterno, 40) + RellenarDerecha(nombres, 40) +
           RellenarDerecha(cveRamo, 20) + ceros12 +
           RellenarIzquierda(ImporteLayout(ahorro), 12, QStringLiteral("0")) + ceros12 +
           RellenarDerecha(QString(), 185) + RellenarIzquierda(QString(), 2) +
           RellenarIzquierda(QString(), 3) + RellenarIzquierda(QString(), 3) +
           RellenarIzquierda(QString(), 3);
}

void AportacionesVoluntarias::Escribir(TConexion& base, qint64 idBimestre,
                                       const QString& encabezado, EscritorAnsi& salida,
                                       const AvisoProgreso& progreso)
{
    const qint64 total = ContarRegistros(base, idBimestre);
    // The employee is the first whose NumEmp equals the row's number left-filled with "0"
    // to ten characters; a row without one still gives its record, with blank fields.
    QSqlQuery q = Preparar(
        base, QStringLiteral(
                  "SELECT e.Rfc, e.Curp, e.NSS, e.Apaterno, e.Amaterno, e.Nombres, e.Cve_ramo, "
                  "b.Ahorro_ST FROM EmpleadosBim b LEFT JOIN Empleados e ON e.IdEmpleado = "
                  "(SELECT x.IdEmpleado FROM Empleados x WHERE x.NumEmp = "
                  "(CASE WHEN length(ifnull(b.NumEmp,'')) >= 10 THEN b.NumEmp "
                  "ELSE substr('0000000000', 1, 10 - length(ifnull(b.NumEmp,''))) || "
                  "ifnull(b.NumEmp,'') END) "
                  "ORDER BY x.IdEmpleado LIMIT 1) "
                  "WHERE b.IdBimestre = ? ORDER BY b.rowid"));
    q.addBindValue(idBimestre);
    Ejecutar(q);
    salida.EscribirLinea(encabezado);
    MedidorProgreso medidor(progreso);
    qint64 hechas = 0;
    while (q.next()) {
        salida.EscribirLinea(Registro(q.value(0).toString(), q.value(1).toString(),
                                      q.value(2).toString(), q.value(3).toString(),
                                      q.value(4).toString(), q.value(5).toString(),
                                      q.value(6).toString(), q.value(7).toDouble()));
        medidor.Avanzar(++hechas, total);
    }
    if (q.lastError().isValid()) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
}

void AportacionesVoluntarias::Eliminar(TConexion& base, qint64 idBimestre)
{
    if (idBimestre <= 0) throw ErrorOperacion(kSinPeriodo);
    base.Ejecutar(QStringLiteral("Delete from EmpleadosBim where IdBimestre = ") +
                  QString::number(idBimestre));
}
