#include "app/FiltroEmpleados.h"

#include "almacen/Dialecto.h"
#include "almacen/FuncionesSqlite.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/Acentos.h"
#include "base/ErrorOperacion.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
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
constexpr int kVentana = 4096;

// The share of employees whose search text holds each piece of three characters, as the
// server's statistics of the index counted them last (ANALYZE, which autovacuum runs after
// loads); a piece left out of them is rarer than all of them. Empty before the first count.
using Frecuencias = QHash<QString, double>;

// Read again after this long: the counts change slowly, and reading them costs a keystroke.
constexpr int kVigenciaFrecuencias = 10 * 60 * 1000;

const Frecuencias& FrecuenciasPiezas(TConexion& conexion)
{
    struct Leidas {
        Frecuencias frecuencias;
        QDeadlineTimer vence;
    };
    // A connection belongs to one thread.
    thread_local QHash<QString, Leidas> leidas;
    Leidas& l = leidas[conexion.Nombre() + QChar(1) + conexion.Ruta()];
    if (!l.vence.hasExpired()) return l.frecuencias;
    l.frecuencias.clear();
    try {
        Sentencia q(conexion,
                    QStringLiteral("SELECT u.pieza, u.frecuencia FROM pg_stats, "
                                   "unnest(CAST(CAST(most_common_elems AS text) AS text[]), "
                                   "most_common_elem_freqs) AS u(pieza, frecuencia) WHERE "
                                   "schemaname = current_schema() AND tablename = "
                                   "'empleadostextos_piezas' AND u.pieza IS NOT NULL"));
        while (q.Siguiente())
            l.frecuencias.insert(q.Texto(0), q.Real(1));
    } catch (const ErrorOperacion&) {
        l.frecuencias.clear();
    }
    // Until the first count, every keystroke looks for it.
    if (!l.frecuencias.isEmpty()) l.vence = QDeadlineTimer(kVigenciaFrecuencias);
    return l.frecuencias;
}

// What the index is asked for a text of three characters or more: the places (from 1) of at
// most three of its pieces that the fewest employees hold and that do not overlap, which the
// index reads least for and which seldom come together ({} is every piece, as before the
// first count); and whether the text may be common enough for reading in order: no text is
// held by more employees than its rarest piece.
struct Piezas {
    QString lugares = QStringLiteral("{}");
    bool comun = true;
};

Piezas PiezasBuscadas(TConexion& conexion, const QString& texto)
{
    const QList<uint> letras = texto.toLower().toUcs4();
    if (letras.size() < 3) return {};
    const Frecuencias& frecuencias = FrecuenciasPiezas(conexion);
    if (frecuencias.isEmpty()) return {};
    QList<std::pair<double, int>> lugares;
    for (int i = 0; i + 3 <= letras.size(); ++i)
        lugares.append(
            {frecuencias.value(QString::fromUcs4(reinterpret_cast<const char32_t*>(&letras[i]), 3),
                               0.0),
             i});
    std::sort(lugares.begin(), lugares.end());
    Piezas piezas;
    piezas.comun = lugares.first().first * kVentana >= FiltroEmpleados::kFilasPagina;
    QList<int> elegidos;
    for (const auto& [frecuencia, i] : lugares) {
        if (elegidos.size() == 3) break;
        if (std::none_of(elegidos.begin(), elegidos.end(),
                         [i](int j) { return std::abs(i - j) < 3; }))
            elegidos << i;
    }
    QStringList numeros;
    for (int i : elegidos)
        numeros << QString::number(i + 1);
    piezas.lugares = QLatin1Char('{') + numeros.join(QLatin1Char(',')) + QLatin1Char('}');
    return piezas;
}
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
    // stops within kVentana rows (?5, none for a text the counts call rare); when those hold
    // less than a page the text is rare, and the index gives every row that holds the pieces
    // asked for (?4), sorted (IdEmpleado + 0 keeps the planner from reading in order instead).
    const Piezas piezas = PiezasBuscadas(conexion, texto1);
    const QString parecido = QStringLiteral("Texto LIKE lower(?2) ESCAPE '\\'");
    const QString sql =
        QStringLiteral("SELECT ") + columnas +
        QStringLiteral(
            " FROM (WITH v AS MATERIALIZED (SELECT IdEmpleado FROM (SELECT IdEmpleado, Texto "
            "FROM EmpleadosTextos WHERE IdEmpleado > ?1 ORDER BY IdEmpleado LIMIT ?5) s WHERE ") +
        parecido + limite +
        QStringLiteral(") SELECT IdEmpleado AS Hallado FROM v WHERE (SELECT count(*) FROM v) = "
                       "%1 UNION ALL SELECT Hallado FROM (SELECT IdEmpleado AS Hallado FROM "
                       "EmpleadosTextos WHERE IdEmpleado > ?1 AND piezas_busqueda(Texto) @@ "
                       "piezas_buscadas(lower(?3), ?4) AND ")
            .arg(kFilasPagina) +
        parecido + QStringLiteral(" ORDER BY IdEmpleado + 0") + limite +
        QStringLiteral(") b WHERE (SELECT count(*) FROM v) < %1) h JOIN Empleados ON "
                       "Empleados.IdEmpleado = h.Hallado ORDER BY Empleados.IdEmpleado")
            .arg(kFilasPagina);
    return {sql,
            {inicio, Patron(texto1), texto1, piezas.lugares, piezas.comun ? kVentana : 0},
            kFilasPagina};
}
