/*
 * Adds up what the store holds for one period and turns those totals, or the result of a load,
 * into Spanish text for the user. Sumar is the one function here that touches the database; the
 * others build strings from their arguments. Its TotalesPeriodo goes to TextoTotales, which needs
 * the same column list in the same order, since amounts and titles are paired by position.
 * UltimaCarga words a ResumenCarga and takes its amounts from TextoImportes. Money in both paths
 * goes through Importe, so an amount reads alike in either.
 */
#include "caminos/InformeCarga.h"

#include "almacen/TConexion.h"
#include "caminos/Cargas.h"
#include "caminos/ULayout.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>

namespace InformeCarga
{

// Table and column names cannot be bound as SQL parameters, so they are spliced into the text and
// must be names from the program's own code; only idBimestre is bound.
TotalesPeriodo Sumar(TConexion& base, const QString& tabla, qint64 idBimestre,
                     const QVector<ColumnaImporte>& columnas)
{
    Q_ASSERT(tabla == QLatin1String("EmpleadosBim") || tabla == QLatin1String("EmpleadosBimExt"));
    QString sql = QStringLiteral("SELECT count(*)");
    // Over no rows sum() gives NULL; coalesce makes it 0, so an empty period reads as zeros.
    for (const ColumnaImporte& c : columnas)
        sql += QStringLiteral(", coalesce(sum(%1), 0)").arg(c.columna);
    sql += QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE IdBimestre = ?");
    QSqlQuery q = base.Preparar(sql);
    q.addBindValue(idBimestre);
    TConexion::Ejecutar(q);
    TotalesPeriodo t;
    if (!q.next()) return t;
    t.filas = q.value(0).toLongLong();
    // Column 0 of the result is the count, so the sum of columnas[i] is at i + 1.
    for (int i = 0; i < columnas.size(); ++i)
        t.importes << q.value(i + 1).toDouble();
    return t;
}

QString TextoTotales(const TotalesPeriodo& totales, const QVector<ColumnaImporte>& columnas)
{
    const QLocale mexico(QLocale::Spanish, QLocale::Mexico);
    QStringList partes{QStringLiteral("Registros: ") + mexico.toString(totales.filas)};
    // value(i) gives 0 for a position that importes lacks, as when Sumar returned early.
    for (int i = 0; i < columnas.size(); ++i)
        partes << columnas[i].titulo + QStringLiteral(": ") + Importe(totales.importes.value(i));
    return partes.join(QStringLiteral("    "));
}

QString Importe(double importe)
{
    if (!std::isfinite(importe)) return QStringLiteral("?");
    // The same cents the layout files write, then the grouping of the Mexican locale.
    QString centavos = ImporteLayout(importe);
    // The sign is set aside before the digits are split: an amount between -1 and 0 has 0 whole
    // pesos, and a sign left on them would be lost in the conversion to an integer.
    const bool negativo = centavos.startsWith(QLatin1Char('-'));
    if (negativo) centavos.remove(0, 1);
    // The last two digits are the cents: "123456750" splits into "1234567" and "50" and ends as
    // "1,234,567.50".
    const QString fraccion = centavos.right(2);
    centavos.chop(2);
    bool cabe = false;
    const qlonglong entero = centavos.toLongLong(&cabe);
    // Digits too long for a 64-bit integer are shown ungrouped.
    const QString pesos =
        cabe ? QLocale(QLocale::Spanish, QLocale::Mexico).toString(entero) : centavos;
    return (negativo ? QStringLiteral("-") : QString()) + pesos + QLatin1Char('.') + fraccion;
}

QString Encabezado(const QDateTime& cuando, const QString& libro, const QString& hoja)
{
    // The three-argument arg() replaces all places in one pass, so a "%1" inside a book or sheet
    // name stays as it is.
    return QStringLiteral("--- %1 · %2 · hoja «%3» ---")
        .arg(cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), QFileInfo(libro).fileName(),
             hoja);
}

QString TituloColumna(const QString& columna)
{
    static const QHash<QString, QString> titulos{
        {QStringLiteral("Ahorro_ST"), QStringLiteral("Aportación")},
        {QStringLiteral("SueldoBas"), QStringLiteral("Sueldo base")},
        {QStringLiteral("PagosFijos"), QStringLiteral("Pagos fijos")},
        {QStringLiteral("ImporteSol"), QStringLiteral("Importe solidario")},
        {QStringLiteral("Vivienda"), QStringLiteral("Vivienda")},
        {QStringLiteral("SueldoBasCot"), QStringLiteral("Sueldo básico de cotización")},
        {QStringLiteral("SueldoRCV"), QStringLiteral("Sueldo RCV")},
        {QStringLiteral("SueldoViv"), QStringLiteral("Sueldo de vivienda")},
        {QStringLiteral("ImpAhoSol"), QStringLiteral("Ahorro solidario")},
    };
    // A column without a title here is shown by its own name.
    return titulos.value(columna, columna);
}

QString TextoImportes(const ResumenCarga& resumen)
{
    if (resumen.totales.isEmpty()) return QString();
    // A single total goes without its column's title; several need theirs to be told apart.
    if (resumen.totales.size() == 1)
        return QStringLiteral("importe total ") + Importe(resumen.totales.first().suma);
    QStringList partes;
    for (const TotalCarga& t : resumen.totales)
        partes << TituloColumna(t.columna) + QLatin1Char(' ') + Importe(t.suma);
    return QStringLiteral("importes: ") + partes.join(QStringLiteral(", "));
}

QString UltimaCarga(const ResumenCarga& resumen)
{
    const QLocale mexico(QLocale::Spanish, QLocale::Mexico);
    // Only 1 takes the singular: "1 faltante", but "0 faltantes".
    auto cuenta = [&mexico](qint64 n, const char* uno, const char* varios) -> QString {
        return mexico.toString(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? uno : varios);
    };
    QStringList partes{cuenta(resumen.leidas, "registro leído", "registros leídos"),
                       cuenta(resumen.guardadas, "guardado", "guardados"),
                       cuenta(resumen.faltantes.size(), "faltante", "faltantes")};
    const QString importes = TextoImportes(resumen);
    if (!importes.isEmpty()) partes << importes;
    const QString inicio = resumen.error.isEmpty()
                               ? QStringLiteral("Última carga: ")
                               : QStringLiteral("Última carga, detenida por un error: ");
    return inicio + partes.join(QStringLiteral(", "));
}

} // namespace InformeCarga
