#include "app/FiltroEmpleados.h"

#include "almacen/Dialecto.h"
#include "almacen/FuncionesSqlite.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/Acentos.h"
#include "base/ErrorOperacion.h"

#include <QSqlQuery>
#include <QStringList>
#include <limits>
#include <optional>

namespace
{
// % and _ typed by the user are searched for literally.
QString Patron(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// The full name as kNombreCompleto builds it, each part without accents: only the parts that
// hold a letter other than ASCII cost the work.
template <typename F> QString NombreSinAcentos(const F& sinAcentos)
{
    return QStringLiteral("trim(%1) || ' ' || %2 || ' ' || %3")
        .arg(sinAcentos(QStringLiteral("ifnull(Nombres,'')")),
             sinAcentos(QStringLiteral("ifnull(Apaterno,'')")),
             sinAcentos(QStringLiteral("ifnull(Amaterno,'')")));
}

// The comparison that decides which employees the text finds: both sides without accents
// (Acentos), compared without regard to case (the server's trigram index, when there is one,
// serves its comparison over these very expressions).
FiltroEmpleados::Consulta Comparacion(const QString& tecleado, const Dialecto& dialecto)
{
    const auto sinAcentos = [&dialecto](const QString& expr) { return dialecto.SinAcentos(expr); };
    const auto campo = [&dialecto](const QString& expr) -> QString {
        return dialecto.Parecido(dialecto.SinAcentos(expr));
    };
    const QString enCampos = campo(QStringLiteral("Nombres")) + QStringLiteral(" OR ") +
                             campo(QStringLiteral("Apaterno")) + QStringLiteral(" OR ") +
                             campo(QStringLiteral("Amaterno"));
    const QString numero =
        campo(dialecto.ComoTexto(QStringLiteral("NumEmp"))) + QStringLiteral(" OR ");
    const QString texto = Acentos::Quitar(tecleado);
    const QString patron = Patron(texto);
    // A text without blanks lies inside one name field when it lies inside the full name,
    // so the fields are searched directly; with blanks, a word of the text must be in a
    // field before the full name is built and searched.
    if (!texto.contains(QLatin1Char(' ')))
        return {numero + enCampos, {patron, patron, patron, patron}};
    QString largo;
    for (const QString& palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (palabra.size() > largo.size()) largo = palabra;
    const QString palabra = Patron(largo);
    return {numero + QStringLiteral("((") + enCampos + QStringLiteral(") AND ") +
                dialecto.Parecido(NombreSinAcentos(sinAcentos)) + QStringLiteral(")"),
            {patron, palabra, palabra, palabra, patron}};
}

// Below this code point the index's trigram tokenizer folds every letter as LIKE does (the
// tests check it over all of Unicode); a text with any other letter is compared row by row.
constexpr char32_t kFinPliegueComun = 0x250;

bool PliegueComun(const QString& plegado)
{
    for (char32_t c : plegado.toUcs4())
        if (c == 0 || c >= kFinPliegueComun) return false;
    return true;
}

QString Frase(QString texto)
{
    texto.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// Past this many trigrams a text of one or two letters is common enough that reading the
// employees in order fills the list at once.
constexpr int kMaxTrigramas = 64;

// The index's trigrams that begin with a text of one or two letters: every employee that
// holds the text has one of them (the two U+0001 at each text's end see to that). Nothing
// when there are too many or the index cannot be read.
std::optional<QStringList> TrigramasQueEmpiezan(TConexion& conexion, const QString& inicio)
{
    try {
        conexion.Ejecutar(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS "
                                         "temp.EmpleadosBusquedaTerminos USING fts5vocab(main, ") +
                          QLatin1String(Almacen::kIndiceBusqueda) + QStringLiteral(", instance)"));
        // One seek per trigram: the next term at or after a bound, never a whole doclist.
        const LecturaUnica lectura(conexion);
        QSqlQuery q = conexion.Preparar(QStringLiteral(
            "SELECT term FROM temp.EmpleadosBusquedaTerminos WHERE term >= ? LIMIT 1"));
        QStringList trigramas;
        QString desde = inicio;
        for (;;) {
            q.bindValue(0, desde);
            TConexion::Ejecutar(q);
            if (!q.next()) break;
            const QString trigrama = q.value(0).toString();
            if (!trigrama.startsWith(inicio)) break;
            if (trigramas.size() == kMaxTrigramas) return std::nullopt;
            trigramas << trigrama;
            // The smallest text after a trigram that is not the trigram itself followed by
            // more: the next trigram.
            desde = trigrama + QChar(1);
        }
        return trigramas;
    } catch (const ErrorOperacion&) {
        return std::nullopt;
    }
}
} // namespace

const QString FiltroEmpleados::kNombreCompleto = QStringLiteral(
    "trim(ifnull(Nombres,'')) || ' ' || ifnull(Apaterno,'') || ' ' || ifnull(Amaterno,'')");

FiltroEmpleados::Consulta FiltroEmpleados::Seleccionar(TConexion& conexion, const QString& columnas,
                                                       const QString& texto)
{
    const QString todos = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM Empleados");
    const QString orden = QStringLiteral(" ORDER BY Empleados.IdEmpleado");
    if (texto.isEmpty()) return {todos + orden, {}};
    const Consulta comparacion = Comparacion(texto, conexion.Dialecto());
    const Consulta recorrido{todos + QStringLiteral(" WHERE ") + comparacion.sql + orden,
                             comparacion.valores};
    const QString plegado = PlegarTexto(Acentos::Quitar(texto));
    if (!PliegueComun(plegado) || !Almacen::UnirIndiceBusqueda(conexion)) return recorrido;
    QString coincidencia;
    if (plegado.size() >= 3) {
        coincidencia = Frase(plegado);
    } else {
        const std::optional<QStringList> trigramas = TrigramasQueEmpiezan(conexion, plegado);
        if (!trigramas) return recorrido;
        if (trigramas->isEmpty()) return {todos + QStringLiteral(" WHERE 0"), {}};
        QStringList frases;
        for (const QString& t : *trigramas)
            frases << Frase(t);
        coincidencia = frases.join(QStringLiteral(" OR "));
    }
    const QString indice = QLatin1String(Almacen::kIndiceBusqueda);
    // CROSS JOIN keeps the index outside, so rows come in its rowid order as it finds them.
    QVariantList valores{coincidencia};
    valores += comparacion.valores;
    return {QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + indice +
                QStringLiteral(" CROSS JOIN Empleados ON Empleados.IdEmpleado = ") + indice +
                QStringLiteral(".rowid WHERE ") + indice + QStringLiteral(" MATCH ? AND (") +
                comparacion.sql + QStringLiteral(") ORDER BY ") + indice + QStringLiteral(".rowid"),
            valores};
}

namespace
{
// A text this common is found by reading the search's table in order: so many rows hold at
// least a page of them. Fewer, and the index of pieces finds them.
constexpr int kVentana = 8192;
} // namespace

FiltroEmpleados::Consulta FiltroEmpleados::Pagina(TConexion& conexion, const QString& columnas,
                                                  const QString& texto)
{
    const QString texto1 = Acentos::Quitar(texto);
    // EmpleadosTextos parts the number from the name with a character 1.
    if (!conexion.Dialecto().BuscaPorPaginas() || texto1.contains(QChar(1)))
        return Seleccionar(conexion, columnas, texto);
    const QVariant inicio = std::numeric_limits<qint64>::min();
    const QString limite = QStringLiteral(" LIMIT %1").arg(kFilasPagina);
    if (texto1.isEmpty())
        return {QStringLiteral("SELECT ") + columnas +
                    QStringLiteral(" FROM Empleados WHERE Empleados.IdEmpleado > ?1 ORDER BY "
                                   "Empleados.IdEmpleado") +
                    limite,
                {inicio},
                kFilasPagina};
    // Both ways give the first page after ?1 in IdEmpleado order: reading the table in order
    // stops within kVentana rows; when those hold less than a page the text is rare, and the
    // index gives every row that holds its pieces, sorted (IdEmpleado + 0 keeps the planner
    // from reading in order instead).
    const QString parecido = QStringLiteral("Texto LIKE lower(?2) ESCAPE '\\'");
    const QString sql =
        QStringLiteral("SELECT ") + columnas +
        QStringLiteral(
            " FROM (WITH v AS MATERIALIZED (SELECT IdEmpleado FROM (SELECT IdEmpleado, Texto "
            "FROM EmpleadosTextos WHERE IdEmpleado > ?1 ORDER BY IdEmpleado LIMIT %1) s WHERE ")
            .arg(kVentana) +
        parecido + limite +
        QStringLiteral(") SELECT IdEmpleado AS Hallado FROM v WHERE (SELECT count(*) FROM v) = "
                       "%1 UNION ALL SELECT Hallado FROM (SELECT IdEmpleado AS Hallado FROM "
                       "EmpleadosTextos WHERE IdEmpleado > ?1 AND piezas_busqueda(Texto) @@ "
                       "piezas_buscadas(lower(?3)) AND ")
            .arg(kFilasPagina) +
        parecido + QStringLiteral(" ORDER BY IdEmpleado + 0") + limite +
        QStringLiteral(") b WHERE (SELECT count(*) FROM v) < %1) h JOIN Empleados ON "
                       "Empleados.IdEmpleado = h.Hallado ORDER BY Empleados.IdEmpleado")
            .arg(kFilasPagina);
    return {sql, {inicio, Patron(texto1), texto1}, kFilasPagina};
}
