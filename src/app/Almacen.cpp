#include "app/Almacen.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

static void IniciarRecursos()
{
    Q_INIT_RESOURCE(app);
}

QString Almacen::Esquema()
{
    IniciarRecursos();
    QFile f(QStringLiteral(":/valtiner/esquema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorOperacion(QStringLiteral("No se encontró el esquema de la base de datos."));
    return QString::fromUtf8(f.readAll());
}

void Almacen::Crear(const QString& ruta)
{
    if (QFileInfo::exists(ruta))
        throw ErrorOperacion(QStringLiteral("El archivo ya existe: ") +
                             QDir::toNativeSeparators(ruta));
    const QString esquema = Esquema();
    // Build beside the target and move into place, so a failure leaves no half store.
    const QString temporal =
        ruta + QStringLiteral(".nuevo-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    {
        QFile crear(temporal);
        if (!crear.open(QIODevice::NewOnly))
            throw ErrorOperacion(QStringLiteral("No se puede crear el archivo: ") +
                                 QDir::toNativeSeparators(ruta));
    }
    try {
        TConexion conexion(QStringLiteral("crear-") + temporal);
        conexion.Abrir(temporal);
        conexion.IniciarGrupo();
        // Comment lines go first; statements end with ';' at a line end.
        QString texto = esquema;
        texto.remove(QRegularExpression(QStringLiteral("^\\s*--[^\\n]*$"),
                                        QRegularExpression::MultilineOption));
        const QStringList sentencias =
            texto.split(QRegularExpression(QStringLiteral(";\\s*(\\n|$)")), Qt::SkipEmptyParts);
        for (const QString& s : sentencias)
            if (!s.trimmed().isEmpty()) conexion.Ejecutar(s);
        conexion.Ejecutar(QStringLiteral("INSERT INTO encabezado DEFAULT VALUES"));
        conexion.ConfirmarGrupo();
        conexion.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        conexion.Ejecutar(QStringLiteral("PRAGMA journal_mode=DELETE"));
        conexion.Cerrar();
    } catch (...) {
        QFile::remove(temporal);
        QFile::remove(temporal + QStringLiteral("-wal"));
        QFile::remove(temporal + QStringLiteral("-shm"));
        throw;
    }
    QFile::remove(temporal + QStringLiteral("-wal"));
    QFile::remove(temporal + QStringLiteral("-shm"));
    // rename() does not replace: a file made meanwhile at ruta stays untouched.
    if (!QFile::rename(temporal, ruta)) {
        QFile::remove(temporal);
        throw ErrorOperacion(QStringLiteral("No se puede crear el archivo: ") +
                             QDir::toNativeSeparators(ruta));
    }
}

void Almacen::Abrir(TConexion& conexion, const QString& ruta)
{
    conexion.Abrir(ruta);
    bool propio = false;
    try {
        propio = conexion.Valor(QStringLiteral("PRAGMA application_id")).toInt() == IdAplicacion;
    } catch (const ErrorOperacion&) {
        propio = false;
    }
    if (!propio) {
        conexion.Cerrar();
        throw ErrorOperacion(QStringLiteral("El archivo no es una base de datos de Valtiner: ") +
                             QDir::toNativeSeparators(ruta));
    }
    try {
        conexion.Valor(QStringLiteral("PRAGMA journal_mode=WAL"));
        conexion.Ejecutar(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Reads straight from the mapped file: a search that scans every employee does not
        // copy each page again at every keystroke.
        conexion.Valor(QStringLiteral("PRAGMA mmap_size=268435456"));
    } catch (...) {
        conexion.Cerrar();
        throw;
    }
}
