#include "anexo/AnexoA.h"

#include "app/Periodos.h"
#include "layout/ArchivoLayout.h"
#include "layout/ULayout.h"
#include "plataforma/TConexion.h"

#include <QSqlQuery>

namespace
{

// Columns of the selection, in the order Registro reads them.
enum Columna {
    cRfc,
    cCurp,
    cNSS,
    cApaterno,
    cAmaterno,
    cNombres,
    cCveRamo,
    cCvePagaduria,
    cFechaNac,
    cEntidadNac,
    cSexo,
    cEdoCivil,
    cDomicilio,
    cColonia,
    cPoblacion,
    cCodPos,
    cEntidad,
    cNombramiento,
    cNumEmp,
    cRegAfore,
    cFechaIngreso,
    cFechaCot,
    cCredFov,
    cDiasCot,
    cDiasInc,
    cDiasAus,
    cSueldo,
    cAhorroSol,
    cAhorro,
};

QString Condicion(const OpcionesAnexo& o)
{
    return o.ignorarBajas ? QStringLiteral(" WHERE e.FechaBaja IS NULL AND e.Elegido")
                          : QStringLiteral(" WHERE e.Elegido");
}

QDate Fecha(const QVariant& v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString Entero(const QVariant& v)
{
    return QString::number(v.toLongLong());
}

QString Importe7(const QVariant& v)
{
    return RellenarIzquierdaT(ImporteLayout(v.toDouble()), 7, QStringLiteral("0"));
}

} // namespace

void AnexoA::VerificarPeriodos(TConexion& base, const OpcionesAnexo& opciones)
{
    if (opciones.ahorroSolidario)
        Periodos::Verificar(base, QStringLiteral("Bimestres"), *opciones.ahorroSolidario);
    if (opciones.extemporanea)
        Periodos::Verificar(base, QStringLiteral("BimestresExt"), *opciones.extemporanea);
}

qint64 AnexoA::ContarRegistros(TConexion& base, const OpcionesAnexo& opciones)
{
    return base.Valor(QStringLiteral("SELECT count(*) FROM Empleados e") + Condicion(opciones))
        .toLongLong();
}

QString AnexoA::Registro(const QSqlQuery& f, const QString& cveEntidad,
                         const OpcionesAnexo& opciones)
{
    auto d = [&f](int c, int ancho) { return RellenarDerechaT(f.value(c).toString(), ancho); };
    const QString rfc = d(cRfc, 13), curp = d(cCurp, 18), nss = d(cNSS, 11);
    const QString apaterno = d(cApaterno, 40), amaterno = d(cAmaterno, 40),
                  nombres = d(cNombres, 40);
    const QString ceros = QStringLiteral("0000000");
    const QString sueldo = Importe7(f.value(cSueldo));
    const QString ingreso = FechaLayout(Fecha(f.value(cFechaIngreso)));
    QString r;
    r.reserve(700);
    r += QLatin1Char('M') + rfc + curp + nss + apaterno + amaterno + nombres + rfc + curp + nss +
         d(cCveRamo, 20) + f.value(cCvePagaduria).toString() + apaterno + amaterno + nombres +
         FechaLayout(Fecha(f.value(cFechaNac))) +
         RellenarIzquierdaT(Entero(f.value(cEntidadNac)), 2) + f.value(cSexo).toString() +
         Entero(f.value(cEdoCivil)) + d(cDomicilio, 60) + d(cColonia, 30) + d(cPoblacion, 30) +
         d(cCodPos, 5) + RellenarIzquierdaT(Entero(f.value(cEntidad)), 2) +
         Entero(f.value(cNombramiento)) + RecortarLayout(f.value(cNumEmp).toString()) +
         RellenarDerechaT(cveEntidad, 3) + Entero(f.value(cRegAfore)) + ingreso +
         FechaLayout(Fecha(f.value(cFechaCot))) + ingreso + Entero(f.value(cCredFov)) +
         f.value(cDiasCot).toString() + f.value(cDiasInc).toString() + f.value(cDiasAus).toString();
    const QString dos = opciones.soloVivienda ? ceros : sueldo;
    r += dos + dos + (opciones.sinVivienda ? ceros : sueldo);
    r += Entero(f.value(cAhorroSol)) + Importe7(f.value(cAhorro)) +
         QString(25 + 17 + 11, QLatin1Char(' '));
    return r;
}

void AnexoA::CrearArchivo(TConexion& base, const OpcionesAnexo& opciones, EscritorAnsi& salida,
                          const std::function<void(const QString&)>& exportado,
                          const AvisoProgreso& progreso)
{
    LecturaUnica lectura(base);
    VerificarPeriodos(base, opciones);
    DatosEncabezado datos;
    datos.tipo = TipoLayout::AnexoA;
    datos.registros = ContarRegistros(base, opciones);
    datos.fecha = opciones.fecha;
    const QString encabezado = ArchivoLayout::Encabezado(base, datos);
    const QString cveEntidad =
        base.Valor(QStringLiteral("SELECT Cve_entidad FROM encabezado ORDER BY rowid LIMIT 1"))
            .toString();

    // The period amounts: of several rows of one employee the first one, of none 0.
    QVariantList valores;
    QString uniones;
    auto dePeriodo = [&](const std::optional<qint64>& periodo, const QString& propia,
                         const QString& tabla, const QString& campo, const QString& alias) {
        if (!periodo) return propia;
        uniones += QStringLiteral(" LEFT JOIN (SELECT NumEmp, %2, min(rowid) FROM %1 WHERE "
                                  "IdBimestre = ? GROUP BY NumEmp) %3 ON %3.NumEmp = e.NumEmp")
                       .arg(tabla, campo, alias);
        valores << *periodo;
        return QStringLiteral("ifnull(%1.%2, 0)").arg(alias, campo);
    };
    const QString sueldo = dePeriodo(opciones.extemporanea, QStringLiteral("e.SueldoBasCot"),
                                     QStringLiteral("EmpleadosBimExt"), QStringLiteral("SueldoBas"),
                                     QStringLiteral("x"));
    const QString ahorro =
        dePeriodo(opciones.ahorroSolidario, QStringLiteral("e.ImpAhoSol"),
                  QStringLiteral("EmpleadosBim"), QStringLiteral("Ahorro_ST"), QStringLiteral("v"));
    QSqlQuery q = base.Preparar(
        QStringLiteral("SELECT e.Rfc, e.Curp, e.NSS, e.Apaterno, e.Amaterno, e.Nombres, "
                       "e.Cve_ramo, e.Cve_Pagaduria, e.Fecha_nac, e.Entidad_Nac, e.Sexo, "
                       "e.EdoCivil, e.Domicilio, e.Colonia, e.Poblacion, e.CodPos, e.Entidad, "
                       "e.Nombramiento, e.NumEmp, e.RegAfore, e.FechaIngreso, e.FechaCot, "
                       "e.CredFov, e.DiasCot, e.DiasInc, e.DiasAus, ") +
        sueldo + QStringLiteral(", e.AhorroSol, ") + ahorro + QStringLiteral(" FROM Empleados e") +
        uniones + Condicion(opciones) + QStringLiteral(" ORDER BY e.IdEmpleado"));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    base.Ejecutar(q);
    ArchivoLayout::EscribirRegistros(
        salida, encabezado, q, datos.registros,
        [&](const QSqlQuery& f) {
            QString registro = Registro(f, cveEntidad, opciones);
            if (exportado) exportado(f.value(cCurp).toString());
            return registro;
        },
        progreso);
}
