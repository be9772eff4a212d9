#include "bajas/Bajas.h"

#include "app/BuscadorCurp.h"
#include "layout/ArchivoLayout.h"
#include "layout/ImportarHoja.h"
#include "layout/RevisionLayout.h"
#include "layout/ULayout.h"
#include "plataforma/EscritorAnsi.h"
#include "plataforma/TConexion.h"
#include "plataforma/TDataSet.h"
#include "plataforma/xlsx/HojaExcel.h"

#include <QSqlQuery>

namespace
{

// The chosen employees in file order: Rfc, Curp, NSS, Apaterno, Amaterno, Nombres,
// Fecha_nac, Sexo, FechaIngreso, FechaBaja, MotivoBaja, then NumEmp.
QSqlQuery Elegidos(TConexion& base)
{
    QSqlQuery q = base.Preparar(QStringLiteral(
        "SELECT Rfc, Curp, NSS, Apaterno, Amaterno, Nombres, Fecha_nac, Sexo, FechaIngreso, "
        "FechaBaja, MotivoBaja, (SELECT x.NumEmp FROM Empleados x WHERE x.IdEmpleado = "
        "siri.IdEmpleado) FROM siri WHERE Elegido"));
    base.Ejecutar(q);
    return q;
}

} // namespace

void Bajas::Importar(TConexion& base, HojaExcel& hoja,
                     const std::function<void(const QString&)>& faltante,
                     const AvisoProgreso& progreso)
{
    BuscadorCurp empleados(base);
    empleados.PrepararPara(base, hoja.FilasEstimadas());
    QSqlQuery actualizar = base.Preparar(
        QStringLiteral("UPDATE Empleados SET Elegido = 1, FechaBaja = ?, MotivoBaja = ? "
                       "WHERE IdEmpleado = ?"));
    RecorrerHoja(base, hoja, progreso, [&] {
        const QString curp = hoja.Texto(0);
        qint64 idEmpleado = 0;
        if (!empleados.Buscar(curp, nullptr, &idEmpleado)) {
            if (faltante) faltante(curp);
            return false;
        }
        // Both cells are read before the row is written, so one that does not convert
        // changes nothing of its employee.
        const QVariant fecha = hoja.EnBlanco(1) ? QVariant(QMetaType::fromType<QString>())
                                                : QVariant(hoja.Fecha(1).toString(Qt::ISODate));
        const qint64 motivo = hoja.Entero(2);
        actualizar.bindValue(0, fecha);
        actualizar.bindValue(1, motivo);
        actualizar.bindValue(2, idEmpleado);
        base.Ejecutar(actualizar);
        return true;
    });
}

qint64 Bajas::ContarElegidos(TConexion& base)
{
    return base.Valor(QStringLiteral("SELECT count(*) FROM siri WHERE Elegido")).toLongLong();
}

QString Bajas::Registro(const QString& rfc, const QString& curp, const QString& nss,
                        const QString& apaterno, const QString& amaterno, const QString& nombres,
                        const QDate& nacimiento, const QString& sexo, const QDate& ingreso,
                        const QDate& baja, qint64 motivo)
{
    return QStringLiteral("B") + RellenarDerechaT(rfc, 13) + RellenarDerechaT(curp, 18) +
           RellenarDerechaT(nss, 11) + RellenarDerechaT(apaterno, 40) +
           RellenarDerechaT(amaterno, 40) + RellenarDerechaT(nombres, 40) +
           RellenarDerechaT(FechaLayout(nacimiento), 8) + sexo +
           RellenarDerechaT(FechaLayout(ingreso), 8) + RellenarDerechaT(FechaLayout(baja), 8) +
           QString::number(motivo) + QStringLiteral("T") + RellenarDerechaT(QString(), 429) +
           RellenarDerechaT(QString(), 11);
}

void Bajas::CrearArchivo(TConexion& base, const QDate& fecha, EscritorAnsi& salida,
                         const AvisoProgreso& progreso)
{
    LecturaUnica lectura(base);
    DatosEncabezado datos;
    datos.tipo = TipoLayout::Bajas;
    datos.registros = ContarElegidos(base);
    datos.fecha = fecha;
    const QString encabezado = ArchivoLayout::Encabezado(base, datos);
    QSqlQuery q = Elegidos(base);
    ArchivoLayout::EscribirRegistros(
        salida, encabezado, q, datos.registros,
        [](const QSqlQuery& f) {
            return Registro(f.value(0).toString(), f.value(1).toString(), f.value(2).toString(),
                            f.value(3).toString(), f.value(4).toString(), f.value(5).toString(),
                            FechaDeValor(f.value(6)), f.value(7).toString(),
                            FechaDeValor(f.value(8)), FechaDeValor(f.value(9)),
                            f.value(10).toLongLong());
        },
        progreso);
}

QVector<Hallazgo> Bajas::Revisar(TConexion& base)
{
    LecturaUnica lectura(base);
    RevisionLayout r(true);
    QSqlQuery q = Elegidos(base);
    while (ArchivoLayout::Siguiente(q)) {
        auto t = [&q](int i) { return q.value(i).toString(); };
        r.Registro(t(1), t(11));
        r.Persona(t(0), t(1), t(2), t(3), t(4), t(5));
        r.Fecha(QStringLiteral("Fecha_nac"), q.value(6));
        r.Libre(QStringLiteral("Sexo"), t(7));
        r.Fecha(QStringLiteral("FechaIngreso"), q.value(8));
        r.Fecha(QStringLiteral("FechaBaja"), q.value(9));
        r.Libre(QStringLiteral("MotivoBaja"), QString::number(q.value(10).toLongLong()));
    }
    return r.Terminar();
}
