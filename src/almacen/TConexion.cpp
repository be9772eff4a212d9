#include "almacen/TConexion.h"

#include "almacen/CanalPg.h"
#include "almacen/DireccionPg.h"
#include "almacen/FuncionesSqlite.h"
#include "almacen/LecturaConsulta.h"
#include "almacen/PuntoControl.h"
#include "almacen/SentenciaPg.h"
#include "almacen/SentenciaSqlite.h"
#include "almacen/TurnoEscritura.h"
#include "base/ArchivosAbiertos.h"
#include "base/ErrorOperacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

QString IdentificadorSql(const QString& nombre)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valido.match(nombre).hasMatch())
        throw ErrorOperacion(QStringLiteral("Nombre de tabla o campo no válido: ") + nombre);
    // Left unquoted: both engines then fold it the same way (the server keeps the schema's
    // names in lower case), and a plain identifier needs no quotes.
    return nombre;
}

namespace
{
TConexion::PedirClave g_pedirClave;
} // namespace

void TConexion::FijarPedirClave(PedirClave pedir)
{
    g_pedirClave = std::move(pedir);
}

TConexion::TConexion(const QString& nombre, QObject* padre) : QObject(padre), m_nombre(nombre) {}

TConexion::~TConexion()
{
    Cerrar();
    if (QSqlDatabase::contains(m_nombre)) QSqlDatabase::removeDatabase(m_nombre);
}

QSqlDatabase TConexion::Base() const
{
    if (m_canal) m_canal->Liberar();
    return QSqlDatabase::database(m_nombre, false);
}

void TConexion::ExigirAbierta() const
{
    // A server connection that broke (the server stopped, or dropped it), which Qt closes
    // once it finds it so.
    if (m_canal && (!Conectado() || PQstatus(m_canal->Pg()) == CONNECTION_BAD))
        throw ErrorOperacion(CanalPg::CausaEstado("08000") + QLatin1Char('.'));
    if (!Conectado()) throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
}

bool TConexion::Conectado() const
{
    // Not through Base(): asking must not end a bulk statement in flight.
    return QSqlDatabase::contains(m_nombre) && QSqlDatabase::database(m_nombre, false).isOpen();
}

void TConexion::Cerrar()
{
    m_punto.reset();
    if (!QSqlDatabase::contains(m_nombre)) return;
    if (m_canal) m_canal->Descartar();
    m_canal.reset();
    m_dialecto = &::Dialecto::Archivo();
    m_tablasPg.clear();
    QSqlDatabase db = Base();
    if (db.isOpen()) db.close();
    m_turno.reset(); // after the close: the handle waits through it until then
    m_enGrupo = false;
    if (m_registrada) {
        ArchivosAbiertos::Quitar(m_ruta);
        m_registrada = false;
    }
}

void TConexion::PuntoControlEnFondo()
{
    if (EsPostgres() || !Conectado()) return;
    if (!m_punto) m_punto = std::make_unique<PuntoControl>(m_ruta);
    m_punto->Pedir();
}

void TConexion::EsperarPuntoControl()
{
    if (m_punto) m_punto->Esperar();
}

bool TConexion::AplazarPuntosControl()
{
    if (EsPostgres()) return false;
    Ejecutar(QStringLiteral("PRAGMA wal_autocheckpoint=50000"));
    return true;
}

void TConexion::ReanudarPuntosControl()
{
    Ejecutar(QStringLiteral("PRAGMA wal_autocheckpoint=1000"));
    // The load is committed; the user need not wait for the copy.
    PuntoControlEnFondo();
}

void TConexion::Abrir(const QString& ruta)
{
    Cerrar();
    if (DireccionPg::Es(ruta)) return AbrirPostgres(ruta);
    if (QSqlDatabase::contains(m_nombre) && Base().driverName() != QLatin1String("QSQLITE"))
        QSqlDatabase::removeDatabase(m_nombre);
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
    const QVariant manija = db.driver()->handle();
    if (manija.isValid() && qstrcmp(manija.typeName(), "sqlite3*") == 0) {
        m_turno = std::make_unique<TurnoEscritura>(m_ruta);
        m_turno->Instalar(*static_cast<sqlite3* const*>(manija.data()));
    }
    ArchivosAbiertos::Registrar(m_ruta);
    m_registrada = true;
}

namespace
{
// A statement without values runs as it is: the server prepares only queries and plain
// writes, not the schema's statements.
void EjecutarConValores(QSqlQuery& q, const QString& sql, const QVariantList& valores)
{
    if (valores.isEmpty()) {
        if (!q.exec(sql)) throw ErrorOperacion(DescribirErrorSql(q));
        return;
    }
    if (!q.prepare(sql)) throw ErrorOperacion(DescribirErrorSql(q));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) throw ErrorOperacion(DescribirErrorSql(q));
}
} // namespace

void TConexion::AbrirPostgres(const QString& texto)
{
    const DireccionPg d = DireccionPg::Leer(texto);
    if (QSqlDatabase::contains(m_nombre) && Base().driverName() != QLatin1String("QPSQL"))
        QSqlDatabase::removeDatabase(m_nombre);
    QSqlDatabase db = QSqlDatabase::contains(m_nombre)
                          ? Base()
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_nombre);
    if (!db.isValid())
        throw ErrorOperacion(QStringLiteral("Falta el controlador de PostgreSQL de Qt "
                                            "(paquete libqt6sql6-psql)."));
    db.setHostName(d.host);
    db.setPort(d.puerto ? d.puerto : -1);
    db.setDatabaseName(d.base);
    db.setUserName(d.usuario);
    db.setPassword(QString());
    // No JIT: the program's queries are short, and compiling one costs more than it saves.
    QStringList opciones{QStringLiteral("application_name=valtiner"),
                         QStringLiteral("connect_timeout=10"), QStringLiteral("options=-cjit=off")};
    if (!d.sslmode.isEmpty()) opciones << QStringLiteral("sslmode=") + d.sslmode;
    db.setConnectOptions(opciones.join(QLatin1Char(';')));
    const QString direccion = d.Texto();
    auto fallar = [&](const QSqlError& error) {
        const QString texto = TextoErrorSql(error);
        db.setPassword(QString());
        if (texto.contains(QLatin1String("password authentication failed")))
            throw ErrorOperacion(
                QStringLiteral("La contraseña de la base de datos no es correcta: ") + direccion);
        // The Spanish cause first; libpq's words after it, on one line, for whoever mends
        // the server.
        const QString causa = CausaConexionPg(texto);
        throw ErrorOperacion(QStringLiteral("No se puede conectar con la base de datos: ") +
                             direccion +
                             (causa.isEmpty() ? QString() : QStringLiteral(", ") + causa) +
                             QStringLiteral(" (") + texto.simplified() + QLatin1Char(')'));
    };
    if (!db.open()) {
        // libpq already tried ~/.pgpass and PGPASSWORD; only then is the user asked.
        const QSqlError error = db.lastError();
        if (!TextoErrorSql(error).contains(QLatin1String("no password supplied")) || !g_pedirClave)
            fallar(error);
        const QString clave = g_pedirClave(direccion);
        if (clave.isNull()) fallar(error);
        db.setPassword(clave);
        const bool abierta = db.open();
        db.setPassword(QString());
        if (!abierta) fallar(db.lastError());
    }
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0) {
        db.close();
        throw ErrorOperacion(QStringLiteral("La conexión no es de PostgreSQL."));
    }
    PGconn* pg = *static_cast<PGconn* const*>(v.data());
    // The server's notices (a warning as it shuts down, say) would go to stderr as they
    // come, in English, beside the program's own message.
    PQsetNoticeProcessor(
        pg, [](void*, const char*) {}, nullptr);
    m_canal = std::make_unique<CanalPg>(pg);
    m_dialecto = &::Dialecto::Servidor();
    m_ruta = direccion;
}

void TConexion::FijarModelo(const QString& esquemaArchivo)
{
    if (!EsPostgres()) return;
    // One in-memory copy per thread and schema text, shared by that thread's connections: Qt
    // lets a connection be used only by the thread that made it (loads run on threads of
    // their own beside each other).
    // Named by a number of the thread's own, not its id: the system gives a thread that ended
    // id to the next one, which then found a copy it may not use. The thread's copies go with
    // it.
    struct Modelos {
        QStringList nombres;
        ~Modelos()
        {
            for (const QString& n : std::as_const(nombres))
                QSqlDatabase::removeDatabase(n);
        }
    };
    static std::atomic<quint64> hilos{0};
    thread_local const quint64 hilo = ++hilos;
    thread_local Modelos modelos;
    static QMutex mutex;
    const QMutexLocker bloqueo(&mutex);
    const QString nombre =
        QStringLiteral("modelo-%1-%2").arg(qHash(esquemaArchivo), 0, 16).arg(hilo);
    if (!QSqlDatabase::contains(nombre)) {
        modelos.nombres << nombre;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open()) throw ErrorOperacion(DescribirErrorSql(db.lastError()));
        QSqlQuery q(db);
        for (const QString& s : SentenciasDeGuion(esquemaArchivo))
            if (!s.contains(QLatin1String("fts5")) &&
                !s.startsWith(QLatin1String("CREATE TRIGGER")) &&
                !s.startsWith(QLatin1String("INSERT")))
                if (!q.exec(s)) throw ErrorOperacion(DescribirErrorSql(q));
    }
    m_modelo = nombre;
}

QList<TConexion::Columna> TConexion::Estructura(const QString& tabla)
{
    ExigirAbierta();
    QSqlDatabase db =
        EsPostgres() && !m_modelo.isEmpty() ? QSqlDatabase::database(m_modelo, false) : Base();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + IdentificadorSql(tabla) + QLatin1Char(')')))
        throw ErrorOperacion(DescribirErrorSql(q));
    QList<Columna> columnas;
    while (q.next())
        columnas.append({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt() > 0});
    return columnas;
}

QString TConexion::TablaPg(quint32 oid)
{
    auto it = m_tablasPg.constFind(oid);
    if (it == m_tablasPg.constEnd())
        it = m_tablasPg.insert(
            oid, Valor(QStringLiteral("SELECT relname FROM pg_class WHERE oid = ?"), {qint64(oid)})
                     .toString());
    return it.value();
}

QString TConexion::ClaveFila(const QString& tabla)
{
    if (!EsPostgres()) return QStringLiteral("rowid");
    for (const Columna& c : Estructura(tabla))
        if (c.clave && c.tipo.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            return c.nombre;
    return QStringLiteral("rowid");
}

qint64 TConexion::UltimoId()
{
    return Valor(m_dialecto->UltimaIdentidad()).toLongLong();
}

bool TConexion::TieneTabla(const QString& tabla)
{
    if (EsPostgres())
        return Valor(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {tabla.toLower()})
            .toBool();
    return Valor(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                                "name = ? COLLATE NOCASE"),
                 {tabla})
               .toInt() > 0;
}

int TConexion::Ejecutar(const QString& sql, const QVariantList& valores)
{
    ExigirAbierta();
    QSqlQuery q(Base());
    EjecutarConValores(q, sql, valores);
    return q.numRowsAffected();
}

QVariant TConexion::Valor(const QString& sql, const QVariantList& valores)
{
    ExigirAbierta();
    QSqlQuery q(Base());
    q.setForwardOnly(true);
    EjecutarConValores(q, sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

QSqlQuery TConexion::Preparar(const QString& sql)
{
    ExigirAbierta();
    QSqlQuery q(Base());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErrorOperacion(DescribirErrorSql(q));
    return q;
}

void TConexion::Ejecutar(QSqlQuery& consulta)
{
    if (!consulta.exec()) throw ErrorOperacion(DescribirErrorSql(consulta));
}

std::unique_ptr<SentenciaMotor> TConexion::NuevaSentencia(const QString& sql)
{
    ExigirAbierta();
    if (m_canal) return std::make_unique<SentenciaPg>(*m_canal, sql);
    const QVariant v = Base().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw ErrorOperacion(QStringLiteral("La conexión no es de SQLite."));
    return std::make_unique<SentenciaSqlite>(*static_cast<sqlite3* const*>(v.data()), sql);
}

std::unique_ptr<LecturaConsulta> TConexion::AbrirLectura(const QString& sql,
                                                         const QVariantList& parametros)
{
    ExigirAbierta();
    if (m_canal)
        return LecturaConsulta::EnServidor(
            *m_canal, sql, parametros, [this](quint32 tabla, int numero) {
                const QList<Columna> estructura = Estructura(TablaPg(tabla));
                if (numero < 1 || numero > estructura.size()) return LecturaConsulta::Declarada();
                const Columna& c = estructura[numero - 1];
                return LecturaConsulta::Declarada{c.nombre, c.tipo};
            });
    return LecturaConsulta::EnArchivo(Base(), sql, parametros);
}

LecturaUnica::LecturaUnica(TConexion& conexion) : m_conexion(conexion)
{
    if (m_conexion.EnGrupo()) return;
    m_conexion.ExigirAbierta();
    QSqlQuery q(m_conexion.Base());
    if (!q.exec(m_conexion.Dialecto().IniciarLectura())) throw ErrorOperacion(DescribirErrorSql(q));
    m_propia = true;
}

LecturaUnica::~LecturaUnica()
{
    if (!m_propia || !m_conexion.Conectado()) return;
    QSqlQuery q(m_conexion.Base());
    q.exec(QStringLiteral("COMMIT"));
}

namespace
{
void EjecutarOrden(const QSqlDatabase& base, const QString& sql)
{
    QSqlQuery q(base);
    if (!q.exec(sql)) throw ErrorOperacion(DescribirErrorSql(q));
}
} // namespace

void TConexion::IniciarGrupo()
{
    if (m_enGrupo) return;
    ExigirAbierta();
    EjecutarOrden(Base(), m_dialecto->IniciarGrupo());
    m_enGrupo = true;
    if (m_turno) m_turno->Tomado();
    if (!m_canal) return;
    // Rows changed in bulk while others change some of the same rows, each in its own
    // order, would lock each other in a circle (the server then undoes one of them): such a
    // group takes the table first. The others wait for it at the table, holding no row, and
    // the server's queue lets them in before the load's next group.
    QStringList tablas;
    for (const QByteArray& t : m_canal->TablasEnBloque())
        tablas << IdentificadorSql(QString::fromLatin1(t));
    if (tablas.isEmpty()) return;
    try {
        EjecutarOrden(Base(), QStringLiteral("LOCK TABLE ") + tablas.join(QStringLiteral(", ")) +
                                  QStringLiteral(" IN SHARE ROW EXCLUSIVE MODE"));
    } catch (const ErrorOperacion&) {
        DeshacerGrupo();
        throw;
    }
}

void TConexion::CederTurno()
{
    if (m_turno && !m_enGrupo) m_turno->Ceder();
}

void TConexion::ConfirmarGrupo()
{
    if (!m_enGrupo) return;
    m_enGrupo = false;
    try {
        if (m_canal) {
            m_canal->Liberar();
            m_canal->Comprobar();
            // A statement that failed on the server has already undone the group there;
            // its COMMIT would quietly roll back.
            if (PQtransactionStatus(m_canal->Pg()) == PQTRANS_INERROR)
                throw ErrorOperacion(QStringLiteral(
                    "Error de la base de datos: la operación falló y no se guardó."));
        }
        ExigirAbierta();
        EjecutarOrden(Base(), QStringLiteral("COMMIT"));
    } catch (const ErrorOperacion&) {
        // A group that could not be committed is not left open to swallow later writes.
        if (Conectado()) QSqlQuery(Base()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void TConexion::DeshacerGrupo()
{
    if (!m_enGrupo) return;
    m_enGrupo = false;
    if (m_canal) m_canal->Descartar();
    if (Conectado()) QSqlQuery(Base()).exec(QStringLiteral("ROLLBACK"));
}
