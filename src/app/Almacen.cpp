#include "app/Almacen.h"

#include "almacen/DireccionPg.h"
#include "almacen/FuncionesSqlite.h"
#include "almacen/TConexion.h"
#include "base/Acentos.h"
#include "base/ArchivoSeguro.h"
#include "base/ErrorOperacion.h"
#include "base/ErrorSistema.h"
#include "base/Temporales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <iterator>

static void IniciarRecursos()
{
    Q_INIT_RESOURCE(app);
}

namespace
{
// Every sin_acentos(x) of the file's script written out in core SQL (Acentos); comments and
// quoted texts are left as they are.
QString EscribirSinAcentos(const QString& guion)
{
    const QString llamada = QStringLiteral("sin_acentos(");
    QString salida;
    qsizetype i = 0;
    while (i < guion.size()) {
        const QChar c = guion[i];
        if (c == QLatin1Char('-') && guion.mid(i, 2) == QLatin1String("--")) {
            const qsizetype fin = guion.indexOf(QLatin1Char('\n'), i);
            const qsizetype hasta = fin < 0 ? guion.size() : fin;
            salida += guion.mid(i, hasta - i);
            i = hasta;
        } else if (c == QLatin1Char('\'')) {
            const qsizetype fin = guion.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype hasta = fin < 0 ? guion.size() : fin + 1;
            salida += guion.mid(i, hasta - i);
            i = hasta;
        } else if (guion.mid(i, llamada.size()) == llamada) {
            qsizetype j = i + llamada.size();
            int abiertos = 1;
            for (bool texto = false; j < guion.size() && abiertos > 0; ++j) {
                if (guion[j] == QLatin1Char('\'')) texto = !texto;
                if (texto) continue;
                if (guion[j] == QLatin1Char('(')) ++abiertos;
                if (guion[j] == QLatin1Char(')')) --abiertos;
            }
            const qsizetype desde = i + llamada.size();
            salida += Acentos::ExpresionSqlite(guion.mid(desde, j - 1 - desde));
            i = j;
        } else {
            salida += c;
            ++i;
        }
    }
    return salida;
}
} // namespace

namespace
{
QString LeerGuion(const QString& recurso)
{
    QFile f(recurso);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorOperacion(QStringLiteral("No se encontró el esquema de la base de datos."));
    return QString::fromUtf8(f.readAll());
}

// PASO-PROVISIONAL: the load register's step, until the store's numbered steps run it.
QString PasoCargas(bool postgres)
{
    IniciarRecursos();
    if (postgres) return LeerGuion(QStringLiteral(":/valtiner/pasos/002_cargas_pg.sql"));
    return EscribirSinAcentos(LeerGuion(QStringLiteral(":/valtiner/pasos/002_cargas.sql")));
}
} // namespace

QString Almacen::Esquema(bool postgres)
{
    IniciarRecursos();
    const QString guion = LeerGuion(postgres ? QStringLiteral(":/valtiner/esquema_pg.sql")
                                             : QStringLiteral(":/valtiner/esquema.sql")) +
                          QLatin1Char('\n') + PasoCargas(postgres); // PASO-PROVISIONAL
    return postgres ? guion : EscribirSinAcentos(guion);
}

// PASO-PROVISIONAL: a store made before the load register gets it, all in one group.
void Almacen::CompletarCargas(TConexion& conexion)
{
    try {
        if (conexion.TieneTabla(QStringLiteral("Cargas"))) return;
        conexion.IniciarGrupo();
        try {
            for (const QString& s : SentenciasDeGuion(PasoCargas(!conexion.EsArchivo())))
                conexion.Ejecutar(s);
            conexion.ConfirmarGrupo();
        } catch (...) {
            conexion.DeshacerGrupo();
            throw;
        }
    } catch (const ErrorOperacion&) {
        // As CompletarTabla: the store still opens; a load then says what is missing.
    }
}

QString Almacen::Esquema(const TConexion& conexion)
{
    return Esquema(!conexion.EsArchivo());
}

void Almacen::CrearEnServidor(TConexion& conexion)
{
    // Only into an empty database: the schema never mixes with someone else's tables.
    const qint64 ocupadas =
        conexion
            .Valor(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON "
                                  "n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                  "AND c.relkind IN ('r', 'v', 'm', 'p', 'f')"))
            .toLongLong();
    if (ocupadas > 0)
        throw ErrorOperacion(QStringLiteral("La base de datos ya tiene tablas; la base nueva se "
                                            "crea sólo en una base de datos vacía: ") +
                             conexion.Ruta());
    for (const QString& s : SentenciasDeGuion(Esquema(true)))
        conexion.Ejecutar(s);
}

void Almacen::CrearPostgres(const QString& direccion)
{
    TConexion conexion(QStringLiteral("crear-") + QUuid::createUuid().toString(QUuid::Id128));
    conexion.Abrir(direccion);
    // One group: a failure leaves the database as empty as it was.
    conexion.IniciarGrupo();
    try {
        CrearEnServidor(conexion);
        conexion.Ejecutar(QStringLiteral("INSERT INTO encabezado DEFAULT VALUES"));
        conexion.ConfirmarGrupo();
    } catch (...) {
        conexion.DeshacerGrupo();
        throw;
    }
}

void Almacen::Crear(const QString& ruta)
{
    if (DireccionPg::Es(ruta)) return CrearPostgres(ruta);
    ArchivoSeguro::RechazarEnlace(ruta);
    if (QFileInfo::exists(ruta))
        throw ErrorOperacion(QStringLiteral("El archivo ya existe: ") +
                             QDir::toNativeSeparators(ruta));
    const QString esquema = Esquema();
    // Built beside the target and moved into place, so a failure leaves no half store. It is
    // made with the store's own rights, which SQLite gives -wal, -shm and -journal too.
    const QString temporal =
        ruta + QStringLiteral(".nuevo-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    ArchivoSeguro::CrearPrivado(temporal, ruta);
    const Temporales::Registro registro(temporal);
    try {
        TConexion conexion(QStringLiteral("crear-") + temporal);
        conexion.Abrir(temporal);
        conexion.IniciarGrupo();
        for (const QString& s : SentenciasDeGuion(esquema))
            conexion.Ejecutar(s);
        conexion.Ejecutar(QStringLiteral("INSERT INTO encabezado DEFAULT VALUES"));
        conexion.ConfirmarGrupo();
        conexion.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        conexion.Ejecutar(QStringLiteral("PRAGMA journal_mode=DELETE"));
        conexion.Cerrar();
        ArchivoSeguro::MoverSinReemplazar(temporal, ruta);
    } catch (...) {
        Temporales::Quitar(temporal);
        throw;
    }
    Temporales::Quitar(temporal);
}

namespace
{

[[noreturn]] void Fallar(const QString& causa, const QString& ruta, const QString& detalle = {},
                         const QString& consejo = {})
{
    QString texto = causa + QStringLiteral(": ") + QDir::toNativeSeparators(ruta);
    if (!detalle.isEmpty()) texto += QStringLiteral(" (") + detalle + QLatin1Char(')');
    if (!consejo.isEmpty()) texto += QStringLiteral(". ") + consejo;
    throw ErrorOperacion(texto);
}

// First value of a statement; a failure is reported by its cause, with SQLite's words.
QVariant Consultar(TConexion& conexion, const QString& sql, const QString& ruta)
{
    QSqlQuery q(conexion.Base());
    q.setForwardOnly(true);
    if (q.exec(sql)) return q.next() ? q.value(0) : QVariant();
    const QSqlError error = q.lastError();
    QString causa = CausaErrorSql(error, ErrorSistemaSqlite(q));
    if (causa.isEmpty()) causa = QStringLiteral("No se puede abrir la base de datos");
    Fallar(causa, ruta, TextoErrorSql(error), ConsejoErrorSql(error));
}

} // namespace

void Almacen::Abrir(TConexion& conexion, const QString& ruta)
{
    if (DireccionPg::Es(ruta)) {
        conexion.Abrir(ruta);
        try {
            conexion.FijarModelo(Esquema());
            const QString marca =
                Consultar(conexion,
                          QStringLiteral("SELECT obj_description(to_regclass('encabezado'), "
                                         "'pg_class')"),
                          conexion.Ruta())
                    .toString();
            if (marca != QStringLiteral("valtiner %1").arg(IdAplicacion))
                Fallar(QStringLiteral("La base de datos no es una base de datos de Valtiner"),
                       conexion.Ruta());
        } catch (...) {
            conexion.Cerrar();
            throw;
        }
        CompletarIndiceBusqueda(conexion);
        CompletarTabla(conexion, kTablaAccesos);
        CompletarCargas(conexion); // PASO-PROVISIONAL
        return;
    }
    const QFileInfo info(ruta);
    if (info.isFile()) {
        // An empty file is what SQLite makes of a path it was asked to create: never ours.
        if (info.size() == 0)
            Fallar(QStringLiteral("El archivo de la base de datos está vacío"), ruta);
        // Checked before SQLite sees the file: it would open it read-only without a word,
        // or fail on the journal files it cannot make beside it.
        if (!QFileInfo(info.absolutePath()).isWritable())
            Fallar(QStringLiteral("La carpeta de la base de datos es de sólo lectura"), ruta);
        if (!info.isWritable()) Fallar(QStringLiteral("La base de datos es de sólo lectura"), ruta);
    }
    conexion.Abrir(ruta);
    // Only reads until the file is known to be ours: a foreign or damaged file stays as it is.
    try {
        const QVariant id = Consultar(conexion, QStringLiteral("PRAGMA application_id"), ruta);
        if (id.toLongLong() != IdAplicacion)
            Fallar(QStringLiteral("El archivo no es una base de datos de Valtiner"), ruta);
        Consultar(conexion, QStringLiteral("PRAGMA journal_mode=WAL"), ruta);
        Consultar(conexion, QStringLiteral("PRAGMA synchronous=NORMAL"), ruta);
        // Reads straight from the mapped file: a search that scans every employee does not
        // copy each page again at every keystroke.
        Consultar(conexion, QStringLiteral("PRAGMA mmap_size=268435456"), ruta);
        // A bulk load changes thousands of pages per group; with the default cache of about
        // 2 MB they spill to the log before the group ends and are written twice.
        Consultar(conexion, QStringLiteral("PRAGMA cache_size=-32768"), ruta);
    } catch (...) {
        conexion.Cerrar();
        throw;
    }
    CompletarIndiceBusqueda(conexion);
    CompletarTabla(conexion, kTablaAccesos);
    CompletarCargas(conexion); // PASO-PROVISIONAL
}

QString Almacen::AvisoPermisos(const TConexion& conexion)
{
    if (!conexion.EsArchivo() || !conexion.Conectado()) return QString();
    return ArchivoSeguro::AvisoPermisos(conexion.Ruta());
}

void Almacen::CompletarTabla(TConexion& conexion, const char* tabla)
{
    // Made from the schema's own statement. When that cannot be done now (another program
    // writes, no right to create on the server) the store still opens: see Acceso.
    try {
        if (conexion.TieneTabla(QString::fromLatin1(tabla))) return;
        const QString crear =
            QStringLiteral("CREATE TABLE ") + QLatin1String(tabla) + QLatin1Char(' ');
        for (const QString& s : SentenciasDeGuion(Esquema(conexion)))
            if (s.contains(crear)) conexion.Ejecutar(s);
    } catch (const ErrorOperacion&) {
    }
}

namespace
{
// The server's employee search index: pg_trgm's trigrams of the columns the search compares
// with ILIKE (FiltroEmpleados), without accents. pg_trgm ships with the server but is
// optional: without it the search reads every employee.
QStringList IndiceBusquedaPg()
{
    QStringList columnas;
    for (const char* c : {"CAST(NumEmp AS text)", "Nombres", "Apaterno", "Amaterno"})
        columnas << QStringLiteral("(%1) gin_trgm_ops").arg(Acentos::ExpresionPg(QLatin1String(c)));
    return {QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
            QStringLiteral("DROP INDEX IF EXISTS EmpleadosBusqueda"),
            QStringLiteral("CREATE INDEX EmpleadosBusqueda ON Empleados USING gin (") +
                columnas.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

// The statements of the file's search index as the schema makes them, as SQLite keeps their
// text. An index whose statements differ (one made before it left out accents) is made anew.
const QHash<QString, QString>& SentenciasIndiceSqlite()
{
    static const QHash<QString, QString> sentencias = [] {
        QHash<QString, QString> s;
        for (QString sentencia : SentenciasDeGuion(Almacen::Esquema())) {
            if (sentencia.endsWith(QLatin1Char(';'))) sentencia.chop(1);
            for (const char* nombre :
                 {"EmpleadosBusqueda_alta", "EmpleadosBusqueda_baja", "EmpleadosBusqueda_cambio"})
                if (sentencia.startsWith(QStringLiteral("CREATE TRIGGER ") + QLatin1String(nombre)))
                    s.insert(QLatin1String(nombre), sentencia);
        }
        return s;
    }();
    return sentencias;
}
} // namespace

bool Almacen::TieneIndiceBusqueda(TConexion& conexion)
{
    if (!conexion.EsArchivo())
        return conexion
                   .Valor(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                         "current_schema() AND indexname = 'empleadosbusqueda' AND "
                                         "indexdef LIKE '%translate(%'"))
                   .toInt() > 0;
    QSqlQuery q(conexion.Base());
    q.setForwardOnly(true);
    QStringList nombres;
    for (const char* nombre : kObjetosIndiceBusqueda)
        nombres << QLatin1Char('\'') + QLatin1String(nombre) + QLatin1Char('\'');
    if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE name IN (") +
                nombres.join(QLatin1Char(',')) + QLatin1Char(')')))
        return false;
    const QHash<QString, QString>& esperadas = SentenciasIndiceSqlite();
    int halladas = 0;
    while (q.next()) {
        ++halladas;
        const auto esperada = esperadas.constFind(q.value(0).toString());
        if (esperada != esperadas.constEnd() && *esperada != q.value(1).toString()) return false;
    }
    return halladas == int(std::size(kObjetosIndiceBusqueda));
}

bool Almacen::UnirIndiceBusqueda(TConexion& conexion)
{
    return conexion.EsArchivo() && TieneIndiceBusqueda(conexion);
}

void Almacen::CompletarIndiceBusqueda(TConexion& conexion)
{
    if (TieneIndiceBusqueda(conexion)) return;
    // A store made before the index, or before it left out accents, gets it whole, filled
    // from its employees, in one group. When that cannot be done now (another program
    // writes, disk full, a server user who does not own the table) the store still opens: the
    // search then reads every employee, as it always could.
    try {
        if (!conexion.EsArchivo()) {
            if (conexion
                    .Valor(QStringLiteral(
                        "SELECT count(*) FROM pg_available_extensions WHERE name = 'pg_trgm'"))
                    .toInt() == 0)
                return;
            conexion.IniciarGrupo();
            for (const QString& s : IndiceBusquedaPg())
                conexion.Ejecutar(s);
            conexion.ConfirmarGrupo();
            return;
        }
        conexion.IniciarGrupo();
        for (const char* nombre : kObjetosIndiceBusqueda)
            conexion.Ejecutar(QStringLiteral("DROP %1 IF EXISTS %2")
                                  .arg(qstrcmp(nombre, kIndiceBusqueda) == 0
                                           ? QStringLiteral("TABLE")
                                           : QStringLiteral("TRIGGER"),
                                       QLatin1String(nombre)));
        for (const QString& s : SentenciasDeGuion(Esquema()))
            if (s.contains(QLatin1String(kIndiceBusqueda))) conexion.Ejecutar(s);
        conexion.ConfirmarGrupo();
    } catch (const ErrorOperacion&) {
        conexion.DeshacerGrupo();
    }
}
