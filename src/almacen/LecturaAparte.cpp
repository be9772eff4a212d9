#include "almacen/LecturaAparte.h"

#include "almacen/SentenciaSqlite.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"

#include <QSqlDriver>
#include <sqlite3.h>

std::unique_ptr<LecturaAparte> LecturaAparte::Para(TConexion& base)
{
    if (!base.EsArchivo() || !base.Conectado() || base.EnGrupo()) return nullptr;
    const QVariant v = base.Base().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    sqlite3* propia = *static_cast<sqlite3* const*>(v.data());
    if (!propia || !sqlite3_get_autocommit(propia)) return nullptr;
    return std::unique_ptr<LecturaAparte>(new LecturaAparte(base, Version(base)));
}

LecturaAparte::LecturaAparte(TConexion& base, qint64 version)
    : m_base(base), m_version(version), m_ruta(base.Ruta().toUtf8())
{
}

LecturaAparte::~LecturaAparte()
{
    sqlite3_close_v2(m_lectura);
}

// Changes when another connection commits, never for base's own writes (it has none here).
qint64 LecturaAparte::Version(TConexion& base)
{
    Sentencia q(base, QStringLiteral("PRAGMA data_version"));
    qint64 version = -1;
    while (q.Siguiente())
        version = q.Entero(0);
    return version;
}

bool LecturaAparte::Abrir()
{
    if (m_lectura) return true;
    // Its own mutex-free connection: it is used by one thread only.
    if (sqlite3_open_v2(m_ruta.constData(), &m_lectura, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(m_lectura);
        m_lectura = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_lectura, 5000);
    // As the program's connection reads the file: through memory, not a copy of each page.
    sqlite3_exec(m_lectura, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    return true;
}

Sentencia LecturaAparte::Preparar(const QString& sql)
{
    if (!m_lectura)
        throw ErrorOperacion(QStringLiteral("Error interno: la lectura aparte no está abierta."));
    return Sentencia(std::make_unique<SentenciaSqlite>(m_lectura, sql));
}

bool LecturaAparte::Igual()
{
    return Version(m_base) == m_version;
}
