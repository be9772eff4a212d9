#include "almacen/Dialecto.h"

#include "base/Acentos.h"

namespace
{
class DialectoArchivo final : public Dialecto
{
public:
    QString IniciarGrupo() const override
    {
        // Qt's transaction() starts a deferred group, whose first write fails at once when
        // another process writes, without waiting for the busy timeout.
        return QStringLiteral("BEGIN IMMEDIATE");
    }
    QString IniciarLectura() const override { return QStringLiteral("BEGIN"); }
    QString UltimaIdentidad() const override
    {
        return QStringLiteral("SELECT last_insert_rowid()");
    }
    QString InsercionConClave(const QString& insercion, const QString&) const override
    {
        return insercion;
    }

    // The column's NOCASE decides.
    QString SinMayusculas(const QString& expr) const override { return expr; }
    QString IgualesONulos(const QString& a, const QString& b) const override
    {
        return a + QStringLiteral(" IS ") + b;
    }
    QString BloquearEscritores(const QString&) const override { return QString(); }
    bool BuscaPorPaginas() const override { return false; }
    bool DisparadoresPropios() const override { return true; }
    QString AjusteDelGrupo(const QString&) const override { return QString(); }
    bool NumeroGuardaTexto() const override { return true; }
    QString UltimoRowid(const QString&) const override
    {
        return QStringLiteral("SELECT last_insert_rowid()");
    }
    QString Convertir(const QString& valor, const QString&) const override { return valor; }
    QString IgualSinMayusculas(const QString& columna, const QString& texto) const override
    {
        // An ASCII value keeps the column's index; any other is compared folded.
        for (QChar c : texto)
            if (c.unicode() >= 0x80)
                return QStringLiteral("pliegue(") + columna + QStringLiteral(")=pliegue(?)");
        return columna + QStringLiteral("=? COLLATE NOCASE");
    }
    QString ElementosJson() const override
    {
        return QStringLiteral("(SELECT value FROM json_each(?))");
    }
    // The connection's LIKE folds the case of every letter (FuncionesSqlite).
    QString Parecido(const QString& expr) const override
    {
        return expr + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
    QString SinAcentos(const QString& expr) const override
    {
        return QStringLiteral("sin_acentos(%1)").arg(expr);
    }
    QString ComoTexto(const QString& expr) const override { return expr; }
    QString CerosIzquierda(const QString& expr, int ancho) const override
    {
        // substr with a count of 0 or less gives the empty text.
        return QStringLiteral("substr('") + QString(ancho, QLatin1Char('0')) +
               QStringLiteral("', 1, ") + QString::number(ancho) + QStringLiteral(" - length(") +
               expr + QStringLiteral(")) || ") + expr;
    }
    QString UnirPrimera(const UnionPrimera& u) const override
    {
        // One probe of the key's index per row.
        return QStringLiteral("SELECT ") + u.columnas + QStringLiteral(" FROM ") + u.tabla +
               QStringLiteral(" b LEFT JOIN ") + u.otra + QStringLiteral(" e ON e.") + u.identidad +
               QStringLiteral(" = (SELECT x.") + u.identidad + QStringLiteral(" FROM ") + u.otra +
               QStringLiteral(" x WHERE x.") + u.clave + QStringLiteral(" = ") + u.valor +
               QStringLiteral(" ORDER BY x.") + u.identidad + QStringLiteral(" LIMIT 1) WHERE ") +
               u.filtro + QStringLiteral(" ORDER BY b.rowid");
    }
};

class DialectoServidor final : public Dialecto
{
public:
    QString IniciarGrupo() const override { return QStringLiteral("BEGIN"); }
    QString IniciarLectura() const override
    {
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    QString UltimaIdentidad() const override { return QStringLiteral("SELECT lastval()"); }
    QString InsercionConClave(const QString& insercion, const QString& clave) const override
    {
        return insercion + QStringLiteral(" RETURNING ") + clave;
    }

    QString IgualesONulos(const QString& a, const QString& b) const override
    {
        return a + QStringLiteral(" IS NOT DISTINCT FROM ") + b;
    }
    bool BuscaPorPaginas() const override { return true; }
    bool DisparadoresPropios() const override { return false; }
    QString AjusteDelGrupo(const QString& nombre) const override
    {
        return QStringLiteral("SELECT set_config('valtiner.%1', ?, true)").arg(nombre);
    }
    bool NumeroGuardaTexto() const override { return false; }
    QString BloquearEscritores(const QString& tabla) const override
    {
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tabla);
    }
    QString UltimoRowid(const QString& tabla) const override
    {
        return QStringLiteral("SELECT currval(pg_get_serial_sequence('%1', 'rowid'))")
            .arg(tabla.toLower());
    }
    QString Convertir(const QString& valor, const QString& tipo) const override
    {
        return QStringLiteral("CAST(%1 AS %2)").arg(valor, tipo);
    }
    QString SinMayusculas(const QString& expr) const override
    {
        return QStringLiteral("CAST(") + expr + QStringLiteral(" AS citext)");
    }
    QString IgualSinMayusculas(const QString& columna, const QString&) const override
    {
        return QStringLiteral("pliegue(") + columna + QStringLiteral(")=pliegue(?)");
    }
    QString ElementosJson() const override
    {
        return QStringLiteral("(SELECT ") + SinMayusculas(QStringLiteral("value")) +
               QStringLiteral(" FROM json_array_elements_text(CAST(? AS json)) AS value)");
    }
    // The server's LIKE keeps case; ILIKE folds it (and the trigram index serves it).
    QString Parecido(const QString& expr) const override
    {
        return expr + QStringLiteral(" ILIKE ? ESCAPE '\\'");
    }
    QString SinAcentos(const QString& expr) const override { return Acentos::ExpresionPg(expr); }
    QString ComoTexto(const QString& expr) const override
    {
        return QStringLiteral("CAST(") + expr + QStringLiteral(" AS text)");
    }
    QString CerosIzquierda(const QString& expr, int ancho) const override
    {
        // repeat() with a count of 0 or less gives the empty text.
        return QStringLiteral("repeat('0', ") + QString::number(ancho) +
               QStringLiteral(" - length(") + expr + QStringLiteral(")) || ") + expr;
    }
    QString UnirPrimera(const UnionPrimera& u) const override
    {
        // All rows in one hash join, keeping each row's first match, instead of probing the
        // case-blind keys once per row.
        return QStringLiteral("SELECT DISTINCT ON (b.rowid) ") + u.columnas +
               QStringLiteral(" FROM ") + u.tabla + QStringLiteral(" b LEFT JOIN ") + u.otra +
               QStringLiteral(" e ON e.") + u.clave + QStringLiteral(" = ") +
               SinMayusculas(u.valor) + QStringLiteral(" WHERE ") + u.filtro +
               QStringLiteral(" ORDER BY b.rowid, e.") + u.identidad;
    }
};
} // namespace

const Dialecto& Dialecto::Archivo()
{
    static const DialectoArchivo dialecto;
    return dialecto;
}

const Dialecto& Dialecto::Servidor()
{
    static const DialectoServidor dialecto;
    return dialecto;
}
