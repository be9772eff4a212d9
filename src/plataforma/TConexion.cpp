#include "plataforma/TConexion.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/FuncionesSqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

QString DescribirErrorSql(const QSqlError& error)
{
    QString texto = error.databaseText().trimmed();
    if (texto.isEmpty()) texto = error.driverText().trimmed();
    return QStringLiteral("Error de la base de datos: ") + texto;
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
