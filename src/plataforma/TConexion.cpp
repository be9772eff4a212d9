#include "plataforma/TConexion.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/FuncionesSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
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

namespace
{
// SQLite's primary result codes, as the Qt driver reports them.
enum CodigoSqlite {
    kPermiso = 3,
    kOcupada = 5,
    kBloqueada = 6,
    kSoloLectura = 8,
    kEntradaSalida = 10,
    kDanada = 11,
    kLlena = 13,
    kNoAbre = 14,
    kNoEsBase = 26,
};
} // namespace

QString TextoErrorSql(const QSqlError& error)
{
    const QString texto = error.databaseText().trimmed();
    return texto.isEmpty() ? error.driverText().trimmed() : texto;
}

QString CausaErrorSql(const QSqlError& error)
{
    return CausaCodigoSqlite(error.nativeErrorCode().toInt());
}

QString CausaCodigoSqlite(int codigo)
{
    switch (codigo & 0xff) {
    case kOcupada:
    case kBloqueada:
        return QStringLiteral("La base de datos está bloqueada por otro programa");
    case kSoloLectura:
        return QStringLiteral("La base de datos es de sólo lectura");
    case kDanada:
    case kNoEsBase:
        return QStringLiteral(
            "El archivo de la base de datos está dañado o no es una base de datos");
    case kLlena:
        return QStringLiteral("No hay espacio suficiente en el disco para la base de datos");
    case kEntradaSalida:
        return QStringLiteral("Error de lectura o escritura en el archivo de la base de datos");
    case kPermiso:
    case kNoAbre:
        return QStringLiteral("No se puede abrir el archivo de la base de datos");
    default:
        return QString();
    }
}

QString DescribirErrorSql(const QSqlError& error)
{
    const QString causa = CausaErrorSql(error);
    if (causa.isEmpty())
        return QStringLiteral("Error de la base de datos: ") + TextoErrorSql(error);
    return causa + QStringLiteral(" (") + TextoErrorSql(error) + QLatin1Char(')');
}

QString IdentificadorSql(const QString& nombre)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valido.match(nombre).hasMatch())
        throw ErrorOperacion(QStringLiteral("Nombre de tabla o campo no válido: ") + nombre);
    return QLatin1Char('"') + nombre + QLatin1Char('"');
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

namespace
{
// Qt's transaction() starts a deferred group, whose first write fails at once when another
// process writes, without waiting for the busy timeout: the write lock is taken up front.
void Sentencia(const QSqlDatabase& base, const QString& sql)
{
    QSqlQuery q(base);
    if (!q.exec(sql)) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
}
} // namespace

void TConexion::IniciarGrupo()
{
    if (m_enGrupo) return;
    if (!Conectado()) throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
    Sentencia(Base(), QStringLiteral("BEGIN IMMEDIATE"));
    m_enGrupo = true;
}

void TConexion::ConfirmarGrupo()
{
    if (!m_enGrupo) return;
    m_enGrupo = false;
    try {
        Sentencia(Base(), QStringLiteral("COMMIT"));
    } catch (const ErrorOperacion&) {
        // A group that could not be committed is not left open to swallow later writes.
        QSqlQuery(Base()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void TConexion::DeshacerGrupo()
{
    if (!m_enGrupo) return;
    m_enGrupo = false;
    QSqlQuery(Base()).exec(QStringLiteral("ROLLBACK"));
}
