/*
 * Runs one prepared statement directly on the sqlite3 handle held by Qt's driver. A cycle binds
 * values with Enlazar, then calls Ejecutar once for a write, or Siguiente until it returns false
 * for a query; the column getters read the row that the last true Siguiente reached. A failed
 * prepare, bind or step ends in Fallar, which throws with the handle's current message.
 */
#include "plataforma/SentenciaSqlite.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

SentenciaSqlite::SentenciaSqlite(TConexion& conexion, const QString& sql)
{
    if (!conexion.Conectado())
        throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
    // The driver wraps its handle in a QVariant, and the type name is checked before the cast
    // reads it as sqlite3*. The handle remains Qt's, so this object must go before the connection
    // closes.
    const QVariant v = conexion.Base().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw ErrorOperacion(QStringLiteral("La conexión no es de SQLite."));
    m_base = *static_cast<sqlite3* const*>(v.data());
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v2(m_base, texto.constData(), int(texto.size()), &m_sentencia, nullptr) !=
        SQLITE_OK)
        Fallar();
}

SentenciaSqlite::~SentenciaSqlite()
{
    sqlite3_finalize(m_sentencia);
}

void SentenciaSqlite::Fallar() const
{
    throw ErrorOperacion(QStringLiteral("Error de la base de datos: ") +
                         QString::fromUtf8(sqlite3_errmsg(m_base)));
}

void SentenciaSqlite::Enlazar(int i, const QString& texto)
{
    const QByteArray utf8 = texto.toUtf8();
    // SQLite counts parameters from 1, so i = 0 binds the first. SQLITE_TRANSIENT makes it copy
    // the bytes, since utf8 dies on return.
    if (sqlite3_bind_text(m_sentencia, i + 1, utf8.constData(), int(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        Fallar();
}

void SentenciaSqlite::Enlazar(int i, qint64 entero)
{
    if (sqlite3_bind_int64(m_sentencia, i + 1, entero) != SQLITE_OK) Fallar();
}

void SentenciaSqlite::Enlazar(int i, double real)
{
    if (sqlite3_bind_double(m_sentencia, i + 1, real) != SQLITE_OK) Fallar();
}

void SentenciaSqlite::EnlazarNulo(int i)
{
    if (sqlite3_bind_null(m_sentencia, i + 1) != SQLITE_OK) Fallar();
}

void SentenciaSqlite::Enlazar(int i, const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull()) return EnlazarNulo(i);
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return Enlazar(i, valor.toLongLong());
    case QMetaType::Double:
        return Enlazar(i, valor.toDouble());
    default:
        return Enlazar(i, valor.toString());
    }
}

void SentenciaSqlite::Ejecutar()
{
    // Reset before the check, so the statement can be bound again even when Fallar throws.
    // Bindings survive a reset until replaced.
    const int r = sqlite3_step(m_sentencia);
    sqlite3_reset(m_sentencia);
    if (r != SQLITE_DONE && r != SQLITE_ROW) Fallar();
}

bool SentenciaSqlite::Siguiente()
{
    const int r = sqlite3_step(m_sentencia);
    if (r == SQLITE_ROW) return true;
    sqlite3_reset(m_sentencia);
    if (r != SQLITE_DONE) Fallar();
    return false;
}

bool SentenciaSqlite::EsNulo(int columna) const
{
    return sqlite3_column_type(m_sentencia, columna) == SQLITE_NULL;
}

QString SentenciaSqlite::Texto(int columna) const
{
    // The text call goes first: it may convert the value to UTF-8, and the byte count must measure
    // that form.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_sentencia, columna));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_sentencia, columna)) : QString();
}

qint64 SentenciaSqlite::Entero(int columna) const
{
    return sqlite3_column_int64(m_sentencia, columna);
}

double SentenciaSqlite::Real(int columna) const
{
    return sqlite3_column_double(m_sentencia, columna);
}
