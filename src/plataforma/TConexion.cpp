#include "plataforma/TConexion.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/FuncionesSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace
{
QMutex g_mutexAbiertas;
QStringList g_abiertas; // store files open on some connection, one entry per connection

// Same file on disk, whatever name reaches it (links included).
bool MismoArchivo(const QString& a, const QString& b)
{
#ifdef Q_OS_UNIX
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
} // namespace

QString DescribirErrorSql(const QSqlError& error)
{
    QString texto = error.databaseText().trimmed();
    if (texto.isEmpty()) texto = error.driverText().trimmed();
    return QStringLiteral("Error de la base de datos: ") + texto;
}

TConexion::TConexion(const QString& nombre, QObject* padre) : QObject(padre), m_nombre(nombre) {}

TConexion::~TConexion()
{
    Cerrar();
    if (QSqlDatabase::contains(m_nombre)) QSqlDatabase::removeDatabase(m_nombre);
}

QSqlDatabase TConexion::Base() const
{
    return QSqlDatabase::database(m_nombre, false);
}

bool TConexion::Conectado() const
{
    return QSqlDatabase::contains(m_nombre) && Base().isOpen();
}

void TConexion::Cerrar()
{
    if (!QSqlDatabase::contains(m_nombre)) return;
    QSqlDatabase db = Base();
    if (db.isOpen()) db.close();
    m_enGrupo = false;
    if (m_registrada) {
        const QMutexLocker bloqueo(&g_mutexAbiertas);
        g_abiertas.removeOne(m_ruta);
        m_registrada = false;
    }
}

bool TConexion::EsArchivoDeBaseAbierta(const QString& ruta)
{
    if (ruta.isEmpty()) return false;
    QStringList candidatos{ruta};
    for (const char* sufijo : {"-wal", "-shm", "-journal"})
        if (ruta.endsWith(QLatin1String(sufijo)))
            candidatos << ruta.left(ruta.size() - int(qstrlen(sufijo)));
    const QMutexLocker bloqueo(&g_mutexAbiertas);
    for (const QString& abierta : std::as_const(g_abiertas))
        for (const QString& c : std::as_const(candidatos))
            if (MismoArchivo(c, abierta)) return true;
    return false;
}

void TConexion::Abrir(const QString& ruta)
{
    Cerrar();
    const QFileInfo info(ruta);
    if (!info.exists() || !info.isFile())
        throw ErrorOperacion(QStringLiteral("No existe el archivo de la base de datos: ") +
                             QDir::toNativeSeparators(ruta));
    QSqlDatabase db = QSqlDatabase::contains(m_nombre)
                          ? Base()
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nombre);
    // mode=rw: SQLite itself refuses to create a missing file.
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                        QStringLiteral("?mode=rw");
    db.setDatabaseName(uri);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) throw ErrorOperacion(DescribirErrorSql(db.lastError()));
    try {
        RegistrarFuncionesTexto(db);
    } catch (...) {
        db.close();
        throw;
    }
    m_ruta = info.absoluteFilePath();
    const QMutexLocker bloqueo(&g_mutexAbiertas);
    g_abiertas.append(m_ruta);
    m_registrada = true;
}

int TConexion::Ejecutar(const QString& sql, const QVariantList& valores)
{
    if (!Conectado()) throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
    QSqlQuery q(Base());
    if (!q.prepare(sql)) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    return q.numRowsAffected();
}

QVariant TConexion::Valor(const QString& sql, const QVariantList& valores)
{
    if (!Conectado()) throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
    QSqlQuery q(Base());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    return q.next() ? q.value(0) : QVariant();
}

QSqlQuery TConexion::Preparar(const QString& sql)
{
    if (!Conectado()) throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
    QSqlQuery q(Base());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    return q;
}

void TConexion::Ejecutar(QSqlQuery& consulta)
{
    if (!consulta.exec()) throw ErrorOperacion(DescribirErrorSql(consulta.lastError()));
}

LecturaUnica::LecturaUnica(TConexion& conexion) : m_conexion(conexion)
{
    if (m_conexion.EnGrupo()) return;
    QSqlQuery q(m_conexion.Base());
    if (!q.exec(QStringLiteral("BEGIN"))) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    m_propia = true;
}

LecturaUnica::~LecturaUnica()
{
    if (!m_propia) return;
    QSqlQuery q(m_conexion.Base());
    q.exec(QStringLiteral("COMMIT"));
}

void TConexion::IniciarGrupo()
{
    if (m_enGrupo) return;
    if (!Base().transaction()) throw ErrorOperacion(DescribirErrorSql(Base().lastError()));
    m_enGrupo = true;
}

void TConexion::ConfirmarGrupo()
{
    if (!m_enGrupo) return;
    m_enGrupo = false;
    if (!Base().commit()) throw ErrorOperacion(DescribirErrorSql(Base().lastError()));
}

void TConexion::DeshacerGrupo()
{
    if (!m_enGrupo) return;
    m_enGrupo = false;
    Base().rollback();
}
