#include "app/CopiaAlmacen.h"

#include "almacen/DireccionPg.h"
#include "almacen/FuncionesSqlite.h"
#include "almacen/Sentencia.h"
#include "almacen/SumaFilas.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/ArchivoSeguro.h"
#include "base/ErrorOperacion.h"
#include "base/Temporales.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QUuid>
#include <charconv>

namespace
{

using Clase = ClaseValor;
using Suma = SumaFilas;

// How one table is read and written: its own columns (those summed), in key order. A table
// without an identity is read by its rowid, which the copy keeps too (it is the load order),
// as a first column outside the sum.
struct PlanTabla {
    QString tabla;
    QStringList columnas;
    QString clave;
    bool claveAparte = false;

    QStringList Lista() const { return claveAparte ? QStringList{clave} + columnas : columnas; }
    int Primera() const { return claveAparte ? 1 : 0; }
    int PosicionClave() const { return claveAparte ? 0 : int(columnas.indexOf(clave)); }
    QString Consulta() const
    {
        return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(Lista().join(QStringLiteral(", ")), tabla, clave);
    }
    QString Insercion() const
    {
        const QStringList lista = Lista();
        QStringList marcas;
        for (qsizetype i = 0; i < lista.size(); ++i)
            marcas << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabla, lista.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    }
};

QList<PlanTabla> Planes(TConexion& conexion)
{
    // On the server the columns come from the file schema, with their names as written.
    conexion.FijarModelo(Almacen::Esquema());
    QList<PlanTabla> planes;
    for (const QString& tabla : CopiaAlmacen::Tablas()) {
        PlanTabla plan{IdentificadorSql(tabla), {}, QStringLiteral("rowid"), true};
        for (const TConexion::Columna& c : conexion.Estructura(tabla)) {
            // The server's own rowid column is the key, not one of the table's columns.
            if (c.nombre.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0) continue;
            plan.columnas << IdentificadorSql(c.nombre);
            if (c.clave && c.tipo.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                plan.clave = c.nombre;
                plan.claveAparte = false;
            }
        }
        if (plan.columnas.isEmpty())
            throw ErrorOperacion(QStringLiteral("La base de datos no tiene la tabla ") + tabla);
        planes << plan;
    }
    return planes;
}

CopiaAlmacen::Resumen SumarTabla(TConexion& conexion, const PlanTabla& plan)
{
    Sentencia lee(conexion, plan.Consulta());
    const int n = int(plan.Lista().size());
    Suma suma;
    while (lee.Siguiente()) {
        for (int c = plan.Primera(); c < n; ++c)
            suma.Valor(lee, c, ClaseDe(lee, c));
        suma.Fila();
    }
    return {plan.tabla, suma.Filas(), suma.Resultado()};
}

QList<CopiaAlmacen::Resumen> Sumar(TConexion& conexion, const QList<PlanTabla>& planes)
{
    QList<CopiaAlmacen::Resumen> resumenes;
    for (const PlanTabla& plan : planes)
        resumenes << SumarTabla(conexion, plan);
    return resumenes;
}

// The kind each column of a server's table holds; a value of another kind would change there.
QList<Clase> ClasesServidor(TConexion& conexion, const PlanTabla& plan)
{
    QHash<QString, QString> tipos;
    QSqlQuery q = conexion.Preparar(QStringLiteral(
        "SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
        "to_regclass(?) AND attnum > 0 AND NOT attisdropped"));
    q.addBindValue(plan.tabla.toLower());
    TConexion::Ejecutar(q);
    while (q.next())
        tipos.insert(q.value(0).toString(), q.value(1).toString());
    QList<Clase> clases;
    for (const QString& columna : plan.Lista()) {
        const QString tipo = tipos.value(columna.toLower());
        if (tipo == QLatin1String("bigint") || tipo == QLatin1String("integer") ||
            tipo == QLatin1String("smallint"))
            clases << Clase::Entero;
        else if (tipo == QLatin1String("double precision") || tipo == QLatin1String("real"))
            clases << Clase::Real;
        else
            clases << Clase::Texto;
    }
    return clases;
}

QString DescribirClase(Clase clase)
{
    switch (clase) {
    case Clase::Entero:
        return QStringLiteral("números enteros");
    case Clase::Real:
        return QStringLiteral("importes");
    default:
        return QStringLiteral("texto");
    }
}

[[noreturn]] void RechazarValor(const Sentencia& lee, const PlanTabla& plan, int c, Clase exigida,
                                qint64 fila)
{
    QString valor = lee.Texto(c);
    if (valor.size() > 40) valor = valor.left(40) + QStringLiteral("...");
    const QString donde = plan.claveAparte ? QStringLiteral("la fila %1").arg(fila)
                                           : QStringLiteral("la fila con %1 %2")
                                                 .arg(plan.clave)
                                                 .arg(lee.Entero(plan.PosicionClave()));
    throw ErrorOperacion(
        QStringLiteral("No se puede copiar %1.%2 de %3: guarda «%4» y la base "
                       "de destino guarda en esa columna sólo %5.")
            .arg(plan.tabla, plan.Lista()[c], donde, valor, DescribirClase(exigida)));
}

// Copies one table row by row; gives its sum and the largest key copied.
CopiaAlmacen::Resumen CopiarTabla(TConexion& origen, TConexion& destino, const PlanTabla& plan,
                                  qint64* mayor)
{
    const QList<Clase> exigidas =
        destino.EsArchivo() ? QList<Clase>() : ClasesServidor(destino, plan);
    Sentencia lee(origen, plan.Consulta());
    Sentencia escribe(destino, plan.Insercion());
    const int n = int(plan.Lista().size());
    const int clave = plan.PosicionClave();
    Suma suma;
    qint64 fila = 0;
    while (lee.Siguiente()) {
        ++fila;
        for (int c = 0; c < n; ++c) {
            Clase clase = ClaseDe(lee, c);
            // The file keeps an empty cell loaded into a field of numbers as an empty text;
            // the server's field holds no value for it, as its own loads store it.
            if (!exigidas.isEmpty() && clase == Clase::Texto && exigidas[c] != Clase::Texto &&
                lee.Utf8(c).empty())
                clase = Clase::Nulo;
            if (!exigidas.isEmpty() && clase != Clase::Nulo && clase != exigidas[c])
                RechazarValor(lee, plan, c, exigidas[c], fila);
            switch (clase) {
            case Clase::Nulo:
                escribe.EnlazarNulo(c);
                break;
            case Clase::Entero:
                escribe.Enlazar(c, lee.Entero(c));
                break;
            case Clase::Real:
                escribe.Enlazar(c, lee.Real(c));
                break;
            case Clase::Texto: {
                // An empty text stays a text, not a null.
                const std::string_view t = lee.Utf8(c);
                escribe.EnlazarUtf8(c, t.data() ? t : std::string_view("", 0));
                break;
            }
            }
            if (c >= plan.Primera()) suma.Valor(lee, c, clase);
        }
        *mayor = std::max(*mayor, lee.Entero(clave));
        escribe.Ejecutar();
        suma.Fila();
    }
    return {plan.tabla, suma.Filas(), suma.Resultado()};
}

// The last identity the store gave in a table, even to a row deleted since: the copy goes on
// from there, so an identity is never given twice.
qint64 ContadorOrigen(TConexion& origen, const PlanTabla& plan)
{
    if (!origen.EsArchivo())
        return origen
            .Valor(QStringLiteral("SELECT coalesce(last_value, 0) FROM pg_sequences WHERE "
                                  "format('%I.%I', schemaname, sequencename) = "
                                  "pg_get_serial_sequence(?, ?)"),
                   {plan.tabla.toLower(), plan.clave.toLower()})
            .toLongLong();
    if (plan.claveAparte) return 0;
    return origen
        .Valor(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
               {plan.tabla})
        .toLongLong();
}

void FijarContador(TConexion& destino, const PlanTabla& plan, qint64 valor)
{
    if (!destino.EsArchivo()) {
        // An empty table starts at 1.
        destino.Valor(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), %3, %4)")
                          .arg(plan.tabla.toLower(), plan.clave.toLower())
                          .arg(std::max<qint64>(valor, 1))
                          .arg(valor > 0 ? QStringLiteral("true") : QStringLiteral("false")));
        return;
    }
    if (plan.claveAparte || valor <= 0) return;
    if (destino.Ejecutar(
            QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
            {valor, plan.tabla}) == 0)
        destino.Ejecutar(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                         {plan.tabla, valor});
}

// A statement's words, after the lines of comment before it.
QString SinComentarios(const QString& sentencia)
{
    QStringList lineas = sentencia.split(QLatin1Char('\n'));
    while (!lineas.isEmpty() && lineas.first().trimmed().startsWith(QLatin1String("--")))
        lineas.removeFirst();
    return lineas.join(QLatin1Char(' ')).simplified();
}

// A statement of the schema that fills a table derived from the rows (the server's search
// texts): at creation it finds no rows, after the copy it finds them all.
bool EsRelleno(const QString& sentencia)
{
    const QString texto = SinComentarios(sentencia);
    return texto.startsWith(QLatin1String("INSERT INTO ")) &&
           texto.contains(QLatin1String(" SELECT "));
}

// What the schema builds over the rows: the lookups' indexes, the employee search's index,
// the tables derived from the rows and the counts taken of them. Built once over the copied
// rows (a sort, one pass) rather than kept row by row as they arrive, which costs several
// times more: a case-free key and the search texts with their pieces on the server, trigrams
// in the file.
QStringList ObrasPosteriores(const TConexion& destino)
{
    QStringList obras;
    for (const QString& s : SentenciasDeGuion(Almacen::Esquema(destino)))
        if (s.contains(QLatin1String("CREATE INDEX ")) ||
            s.contains(QLatin1String(Almacen::kIndiceBusqueda)) || EsRelleno(s) ||
            SinComentarios(s).startsWith(QLatin1String("ANALYZE ")))
            obras << s;
    return obras;
}

void QuitarObras(TConexion& destino, const QStringList& obras)
{
    for (const QString& obra : obras) {
        const QStringList p = SinComentarios(obra).split(QLatin1Char(' '));
        if (p.size() < 4 || p[0] != QLatin1String("CREATE")) continue;
        // A later step of the schema may make the same object again: it goes once.
        if (p[1] == QLatin1String("INDEX"))
            destino.Ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + IdentificadorSql(p[2]));
        else if (p[1] == QLatin1String("TRIGGER"))
            destino.Ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS ") + IdentificadorSql(p[2]));
        else if (p[1] == QLatin1String("VIRTUAL"))
            destino.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS ") + IdentificadorSql(p[3]));
    }
}

// Every table into destino, which holds the schema and no rows, then read back: the sums of
// the copy must be those of what was read.
QList<CopiaAlmacen::Resumen> CopiarTablas(TConexion& origen, TConexion& destino,
                                          const CopiaAlmacen::Aviso& aviso)
{
    const QList<PlanTabla> planes = Planes(origen);
    const QStringList obras = ObrasPosteriores(destino);
    QuitarObras(destino, obras);
    QList<CopiaAlmacen::Resumen> leidos;
    {
        LecturaUnica lectura(origen);
        for (const PlanTabla& plan : planes) {
            if (aviso) aviso(QStringLiteral("Copiando %1...").arg(plan.tabla));
            qint64 mayor = 0;
            leidos << CopiarTabla(origen, destino, plan, &mayor);
            FijarContador(destino, plan, std::max(mayor, ContadorOrigen(origen, plan)));
        }
    }
    if (aviso) aviso(QStringLiteral("Creando los índices..."));
    for (const QString& obra : obras)
        destino.Ejecutar(obra);
    if (aviso) aviso(QStringLiteral("Comprobando la copia..."));
    const QList<CopiaAlmacen::Resumen> copiados = Sumar(destino, planes);
    for (qsizetype i = 0; i < leidos.size(); ++i)
        if (!(copiados[i] == leidos[i]))
            throw ErrorOperacion(
                QStringLiteral("La copia de la tabla %1 no es igual al original (%2 filas leídas, "
                               "%3 copiadas); no se guardó nada.")
                    .arg(leidos[i].tabla)
                    .arg(leidos[i].filas)
                    .arg(copiados[i].filas));
    return leidos;
}

void FijarDecimales(TConexion& conexion)
{
    // Reals travel as texts: every digit that tells them apart, whatever the server's setting.
    if (!conexion.EsArchivo()) conexion.Ejecutar(QStringLiteral("SET extra_float_digits = 3"));
}

QList<CopiaAlmacen::Resumen> CopiarAServidor(TConexion& origen, const QString& direccion,
                                             const CopiaAlmacen::Aviso& aviso)
{
    TConexion destino(QStringLiteral("copia-") + QUuid::createUuid().toString(QUuid::Id128));
    destino.Abrir(direccion);
    FijarDecimales(destino);
    destino.IniciarGrupo();
    try {
        // The tables are new and have no statistics yet: the server would read them back by
        // sorting them in parallel workers, which on a busy server only compete for the same
        // cores; the identity's index gives the rows in order without a sort.
        destino.Ejecutar(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0"));
        Almacen::CrearEnServidor(destino);
        // The rows arrive as they were, not as new events: the triggers that keep derived
        // tables are off meanwhile, and those tables are filled once at the end.
        for (const QString& tabla : CopiaAlmacen::Tablas())
            destino.Ejecutar(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(tabla));
        const QList<CopiaAlmacen::Resumen> resumenes = CopiarTablas(origen, destino, aviso);
        for (const QString& tabla : CopiaAlmacen::Tablas())
            destino.Ejecutar(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(tabla));
        destino.ConfirmarGrupo();
        return resumenes;
    } catch (...) {
        destino.DeshacerGrupo();
        throw;
    }
}

QList<CopiaAlmacen::Resumen> CopiarAArchivo(TConexion& origen, const QString& ruta,
                                            const CopiaAlmacen::Aviso& aviso)
{
    ArchivoSeguro::RechazarEnlace(ruta);
    if (QFileInfo::exists(ruta))
        throw ErrorOperacion(QStringLiteral("El archivo ya existe: ") +
                             QDir::toNativeSeparators(ruta));
    // Built beside the target and moved into place at the end: a failure, or a signal that
    // stops the copy, leaves no file.
    const QString temporal =
        ruta + QStringLiteral(".copia-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    try {
        Almacen::Crear(temporal);
    } catch (const ErrorOperacion& e) {
        throw ErrorOperacion(
            QString(e.Mensaje())
                .replace(QDir::toNativeSeparators(temporal), QDir::toNativeSeparators(ruta)));
    }
    const Temporales::Registro registro(temporal);
    QList<CopiaAlmacen::Resumen> resumenes;
    try {
        {
            TConexion destino(QStringLiteral("copia-") + temporal);
            Almacen::Abrir(destino, temporal);
            destino.Ejecutar(QStringLiteral("PRAGMA journal_mode=DELETE"));
            destino.IniciarGrupo();
            // The new store's empty header row gives way to the copied ones.
            destino.Ejecutar(QStringLiteral("DELETE FROM encabezado"));
            resumenes = CopiarTablas(origen, destino, aviso);
            destino.ConfirmarGrupo();
            destino.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            destino.Ejecutar(QStringLiteral("PRAGMA journal_mode=DELETE"));
            destino.Cerrar();
        }
        ArchivoSeguro::MoverSinReemplazar(temporal, ruta);
    } catch (...) {
        Temporales::Quitar(temporal);
        throw;
    }
    Temporales::Quitar(temporal);
    return resumenes;
}

} // namespace

const QStringList& CopiaAlmacen::Tablas()
{
    static const QStringList tablas{
        QStringLiteral("Empleados"),       QStringLiteral("Bimestres"),
        QStringLiteral("BimestresExt"),    QStringLiteral("EmpleadosBim"),
        QStringLiteral("EmpleadosBimExt"), QStringLiteral("encabezado"),
        QStringLiteral("Usuarios"),        QStringLiteral("ArchivosEnviados"),
        QStringLiteral("Bitacora"),        QStringLiteral("Cargas"),
        QStringLiteral("CargasFaltantes"), QStringLiteral("CargasFilas"),
        QStringLiteral("CargasEmpleados")};
    return tablas;
}

QList<CopiaAlmacen::Resumen> CopiaAlmacen::Copiar(TConexion& origen, const QString& destino,
                                                  const Aviso& aviso)
{
    FijarDecimales(origen);
    if (DireccionPg::Es(destino)) return CopiarAServidor(origen, destino, aviso);
    return CopiarAArchivo(origen, destino, aviso);
}

QList<CopiaAlmacen::Resumen> CopiaAlmacen::Resumir(TConexion& conexion)
{
    FijarDecimales(conexion);
    const QList<PlanTabla> planes = Planes(conexion);
    LecturaUnica lectura(conexion);
    return Sumar(conexion, planes);
}
