#include "app/Almacen.h"

#include "app/Bitacora.h"

#include "almacen/DireccionPg.h"
#include "almacen/FuncionesSqlite.h"
#include "almacen/MemoriaSqlite.h"
#include "almacen/TConexion.h"
#include "app/CarpetaRespaldos.h"
#include "app/Versiones.h"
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
#include <QTemporaryDir>
#include <QUuid>
#include <cerrno>
#include <iterator>

QString Almacen::Esquema(bool postgres)
{
    return Versiones::Guion(postgres);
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
    Versiones::CorrerPasos(conexion, 0);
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
        Versiones::CorrerPasos(conexion, 0);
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

namespace
{
QHash<QString, QString>& Actualizaciones()
{
    static QHash<QString, QString> avisos;
    return avisos;
}

// What was done when the store at ruta was opened last: its version brought up, and where
// the copy of before is.
void AnotarActualizacion(const QString& ruta, int antes, const QString& copia)
{
    if (copia.isEmpty()) {
        Actualizaciones().remove(ruta);
        return;
    }
    const QString donde = DireccionPg::Es(ruta)
                              ? QStringLiteral("en el esquema %1 de la misma base").arg(copia)
                              : QStringLiteral("en ") + QDir::toNativeSeparators(copia);
    Actualizaciones().insert(ruta, QStringLiteral("La base de datos se puso al día de la versión "
                                                  "%1 a la %2; la copia de como estaba quedó %3.")
                                       .arg(antes)
                                       .arg(Versiones::Ultima())
                                       .arg(donde));
}

// The file's structure, checked before anything is written to it: a damaged store is not
// opened, and the message tells the newest backup that can take its place.
void RevisarEstructura(TConexion& conexion, const QString& ruta)
{
    const QString resultado =
        Consultar(conexion, QStringLiteral("PRAGMA quick_check(1)"), ruta).toString();
    if (resultado == QLatin1String("ok")) return;
    QString consejo;
    QString carpeta;
    try {
        carpeta = CarpetaRespaldos::De(ruta);
    } catch (const ErrorOperacion&) {
    }
    const CarpetaRespaldos::Respaldo sano =
        carpeta.isEmpty() ? CarpetaRespaldos::Respaldo{} : CarpetaRespaldos::UltimoSano(carpeta);
    const QString orden =
        QStringLiteral("valtiner-cli --base %1 restaurar ").arg(QDir::toNativeSeparators(ruta));
    if (sano.ruta.isEmpty())
        consejo = QStringLiteral("No se abre para no escribir en ella, y no hay un respaldo sano "
                                 "en %1: restaure una copia de respaldo de la base de datos con %2"
                                 "RESPALDO")
                      .arg(QDir::toNativeSeparators(carpeta), orden);
    else
        consejo = QStringLiteral("No se abre para no escribir en ella. El respaldo sano más "
                                 "reciente es %1, del %2; restáurelo con %3%1")
                      .arg(QDir::toNativeSeparators(sano.ruta),
                           sano.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), orden);
    Fallar(QStringLiteral("El archivo de la base de datos está dañado"), ruta,
           QStringLiteral("no pasó la revisión de su estructura: ") + resultado.left(200), consejo);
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
            PonerAlDia(conexion);
        } catch (...) {
            conexion.Cerrar();
            throw;
        }
        CompletarIndiceBusqueda(conexion);
        Bitacora::Instalar();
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
    // Only reads until the file is known to be ours, sound and of a version this program
    // knows: a foreign, damaged or newer file stays as it is.
    try {
        const QVariant id = Consultar(conexion, QStringLiteral("PRAGMA application_id"), ruta);
        if (id.toLongLong() != IdAplicacion)
            Fallar(QStringLiteral("El archivo no es una base de datos de Valtiner"), ruta);
        RevisarEstructura(conexion, ruta);
        Versiones::ExigirConocida(
            Consultar(conexion, QStringLiteral("PRAGMA user_version"), ruta).toInt());
        Consultar(conexion, QStringLiteral("PRAGMA journal_mode=WAL"), ruta);
        Consultar(conexion, QStringLiteral("PRAGMA synchronous=NORMAL"), ruta);
        // The map and the page cache from the store's size.
        const MemoriaSqlite memoria = MemoriaSqlite::ParaTamano(QFileInfo(ruta).size());
        Consultar(conexion, QStringLiteral("PRAGMA mmap_size=%1").arg(memoria.mmap), ruta);
        Consultar(conexion, QStringLiteral("PRAGMA cache_size=-%1").arg(memoria.cacheKib), ruta);
        PonerAlDia(conexion);
    } catch (...) {
        conexion.Cerrar();
        throw;
    }
    Bitacora::Instalar();
}

QString Almacen::AvisoActualizacion(const TConexion& conexion)
{
    return Actualizaciones().value(conexion.Ruta());
}

void Almacen::PonerAlDia(TConexion& conexion)
{
    const int antes = Versiones::Version(conexion);
    const QString copia = Versiones::Actualizar(
        conexion, [](TConexion& c, int version) { return version == 1 && !Version1Completa(c); },
        [](TConexion& c, int version) {
            if (version == 1 && !Version1Completa(c)) CompletarVersion1(c);
        });
    AnotarActualizacion(conexion.Ruta(), antes, copia);
}

QString Almacen::AvisoPermisos(const TConexion& conexion)
{
    if (!conexion.EsArchivo() || !conexion.Conectado()) return QString();
    return ArchivoSeguro::AvisoPermisos(conexion.Ruta());
}

namespace
{
// The tables of step 1 as a store made by it declares them: name -> (column -> declared type).
using Declaraciones = QHash<QString, QList<QPair<QString, QString>>>;

Declaraciones DeclaracionesDe(const QSqlDatabase& base)
{
    Declaraciones d;
    QSqlQuery tablas(base);
    tablas.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT "
                               "LIKE 'sqlite_%' AND name NOT LIKE 'EmpleadosBusqueda%'"));
    QStringList nombres;
    while (tablas.next())
        nombres << tablas.value(0).toString();
    for (const QString& tabla : nombres) {
        QSqlQuery q(base);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(IdentificadorSql(tabla)));
        while (q.next())
            d[tabla.toLower()] << qMakePair(q.value(1).toString(), q.value(2).toString());
    }
    return d;
}

// Step 1's schema in a store file of its own, made once, to compare a store with.
const Declaraciones& DeclaracionesVersion1()
{
    static const Declaraciones d = [] {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("modelo.db"));
        ArchivoSeguro::CrearPrivado(ruta);
        TConexion modelo(QStringLiteral("modelo-v1-") + QUuid::createUuid().toString(QUuid::Id128));
        modelo.Abrir(ruta);
        for (const QString& s : SentenciasDeGuion(Versiones::Guion(false, 1)))
            modelo.Ejecutar(s);
        return DeclaracionesDe(modelo.Base());
    }();
    return d;
}

// Step 1's statements, each without the lines of comment before it.
QStringList SentenciasVersion1(bool postgres)
{
    QStringList sentencias;
    for (const QString& s : SentenciasDeGuion(Versiones::Guion(postgres, 1))) {
        QStringList lineas = s.split(QLatin1Char('\n'));
        while (!lineas.isEmpty() && lineas.first().trimmed().startsWith(QLatin1String("--")))
            lineas.removeFirst();
        sentencias << lineas.join(QLatin1Char('\n'));
    }
    return sentencias;
}

// The statement of step 1 that makes the object of this kind and name ("TABLE Empleados").
QString SentenciaDe(const QStringList& sentencias, const QString& que)
{
    const QString buscada = QStringLiteral("CREATE ") + que + QLatin1Char(' ');
    for (const QString& s : sentencias)
        if (s.contains(buscada, Qt::CaseInsensitive)) return s;
    return QString();
}

// A table of a store made before the columns had their sizes, made again as step 1 declares
// it, with every row, its rowid and the last identity given.
void RehacerTabla(TConexion& conexion, const QString& tabla, const QStringList& sentencias)
{
    const QString crear = SentenciaDe(sentencias, QStringLiteral("TABLE ") + tabla);
    const QString nueva = tabla + QStringLiteral("_v1");
    QString crearNueva = crear;
    crearNueva.replace(QStringLiteral("CREATE TABLE ") + tabla + QLatin1Char(' '),
                       QStringLiteral("CREATE TABLE ") + nueva + QLatin1Char(' '));
    const QVariant contador =
        conexion.Valor(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {tabla});
    QStringList columnas;
    bool identidad = false;
    for (const TConexion::Columna& c : conexion.Estructura(tabla)) {
        columnas << IdentificadorSql(c.nombre);
        identidad = identidad || c.clave;
    }
    const QString lista = columnas.join(QStringLiteral(", "));
    const QString filas = identidad ? lista : QStringLiteral("rowid, ") + lista;
    conexion.Ejecutar(crearNueva);
    conexion.Ejecutar(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                          .arg(nueva, filas, tabla));
    conexion.Ejecutar(QStringLiteral("DROP TABLE ") + tabla);
    conexion.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(nueva, tabla));
    if (!contador.isNull())
        conexion.Ejecutar(
            QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
            {contador, tabla});
}
} // namespace

bool Almacen::Version1Completa(TConexion& conexion)
{
    if (!conexion.EsArchivo()) return conexion.TieneTabla(QLatin1String(kTablaAccesos));
    if (!TieneIndiceBusqueda(conexion)) return false;
    const Declaraciones& modelo = DeclaracionesVersion1();
    const Declaraciones tiene = DeclaracionesDe(conexion.Base());
    for (auto t = modelo.cbegin(); t != modelo.cend(); ++t)
        if (tiene.value(t.key()) != t.value()) return false;
    for (const QString& s : SentenciasVersion1(false))
        if (s.startsWith(QLatin1String("CREATE INDEX ")) &&
            conexion.Valor(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = "
                                          "'index' AND name = ?"),
                           {s.section(QLatin1Char(' '), 2, 2)})
                    .toInt() == 0)
            return false;
    return true;
}

void Almacen::CompletarVersion1(TConexion& conexion)
{
    const bool postgres = !conexion.EsArchivo();
    const QStringList sentencias = SentenciasVersion1(postgres);
    if (postgres) {
        if (!conexion.TieneTabla(QLatin1String(kTablaAccesos)))
            conexion.Ejecutar(
                SentenciaDe(sentencias, QStringLiteral("TABLE ") + QLatin1String(kTablaAccesos)));
        return;
    }
    const Declaraciones& modelo = DeclaracionesVersion1();
    const Declaraciones tiene = DeclaracionesDe(conexion.Base());
    // The view and the search's triggers name Empleados: made again after the tables.
    conexion.Ejecutar(QStringLiteral("DROP VIEW IF EXISTS siri"));
    for (const char* nombre : kObjetosIndiceBusqueda)
        conexion.Ejecutar(QStringLiteral("DROP %1 IF EXISTS %2")
                              .arg(qstrcmp(nombre, kIndiceBusqueda) == 0
                                       ? QStringLiteral("TABLE")
                                       : QStringLiteral("TRIGGER"),
                                   QLatin1String(nombre)));
    for (const QString& s : sentencias) {
        if (!s.startsWith(QLatin1String("CREATE TABLE "))) continue;
        const QString tabla = s.section(QLatin1Char(' '), 2, 2);
        if (!tiene.contains(tabla.toLower()))
            conexion.Ejecutar(s);
        else if (tiene.value(tabla.toLower()) != modelo.value(tabla.toLower()))
            RehacerTabla(conexion, tabla, sentencias);
    }
    for (const QString& s : sentencias) {
        if (s.startsWith(QLatin1String("CREATE INDEX ")))
            conexion.Ejecutar(QString(s).replace(QStringLiteral("CREATE INDEX "),
                                                 QStringLiteral("CREATE INDEX IF NOT EXISTS ")));
        else if (s.startsWith(QLatin1String("CREATE VIEW ")) ||
                 s.contains(QLatin1String(kIndiceBusqueda)))
            conexion.Ejecutar(s);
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
    // The server's index needs pg_trgm, which a server may not offer: it is no part of the
    // schema's version. When it cannot be made now (no pg_trgm, a user who does not own the
    // table) the store still opens: the search then reads every employee. The file's index
    // is step 1's (CompletarVersion1).
    if (conexion.EsArchivo() || TieneIndiceBusqueda(conexion)) return;
    try {
        if (conexion
                .Valor(QStringLiteral(
                    "SELECT count(*) FROM pg_available_extensions WHERE name = 'pg_trgm'"))
                .toInt() == 0)
            return;
        conexion.IniciarGrupo();
        for (const QString& s : IndiceBusquedaPg())
            conexion.Ejecutar(s);
        conexion.ConfirmarGrupo();
    } catch (const ErrorOperacion&) {
        conexion.DeshacerGrupo();
    }
}
