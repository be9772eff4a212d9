/*
 * Makes backups of the store and puts one back in its place. Respaldar copies an open store to a
 * new file; Automatico calls it for the program's own backups, then removes the surplus ones and
 * turns an ErrorOperacion into a text. Restaurar checks the backup before touching anything, then
 * takes one of two roads: a store file is backed up or set aside and then replaced by a rename,
 * while a server's database is filled from a temporary copy of the backup.
 */
#include "app/Respaldos.h"

#include "almacen/CopiaEnLinea.h"
#include "almacen/DireccionPg.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CarpetaRespaldos.h"
#include "app/CopiaAlmacen.h"
#include "app/Reloj.h"
#include "app/Versiones.h"
#include "base/ArchivoSeguro.h"
#include "base/ErrorOperacion.h"
#include "base/Temporales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <filesystem>

namespace
{

QString Nativa(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}

void CrearCarpeta(const QString& carpeta)
{
    // A folder that is already there keeps the permissions it has.
    if (QFileInfo(carpeta).isDir()) return;
    if (!QDir().mkpath(carpeta))
        throw ErrorOperacion(QStringLiteral("No se pudo crear la carpeta de respaldos: ") +
                             Nativa(carpeta));
    // The owner's, and the group's too where the store's folder is a group's (setgid), as the
    // backups in it are (ArchivoSeguro::PermisosPrivados).
    QFileDevice::Permissions permisos = ArchivoSeguro::PermisosPrivados(carpeta);
    // A folder can be entered only with the execute permission, so the owner gets it, and the
    // group gets it only where it may read.
    permisos |= QFileDevice::ExeOwner;
    if (permisos & QFileDevice::ReadGroup) permisos |= QFileDevice::ExeGroup;
    QFile::setPermissions(carpeta, permisos);
}

// A new file at ruta, as the store file at origen is: built beside it, moved into place whole.
void CopiarArchivo(const QString& origen, const QString& ruta)
{
    QFile de(origen);
    if (!de.open(QIODevice::ReadOnly))
        throw ErrorOperacion(QStringLiteral("No se puede leer el respaldo: ") + Nativa(origen));
    // The file is created with its private permissions before any data goes in; ExistingOnly then
    // makes the open fail rather than create another with default permissions.
    ArchivoSeguro::CrearPrivado(ruta);
    QFile a(ruta);
    if (!a.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        Temporales::Quitar(ruta);
        throw ErrorOperacion(QStringLiteral("No se puede escribir: ") + Nativa(ruta));
    }
    QByteArray bloque;
    while (!(bloque = de.read(1 << 20)).isEmpty())
        if (a.write(bloque) != bloque.size()) {
            // Closed before it is removed, because Windows does not delete a file that is open.
            a.close();
            Temporales::Quitar(ruta);
            throw ErrorOperacion(QStringLiteral("No se pudo escribir la copia (¿disco lleno?): ") +
                                 Nativa(ruta));
        }
    a.close();
}

void Reemplazar(const QString& temporal, const QString& ruta)
{
    // QFile::rename refuses a target that exists; std::filesystem::rename replaces it, which the
    // last step of a restore needs.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporal).constData(),
                            QFile::encodeName(ruta).constData(), error);
    if (error)
        throw ErrorOperacion(QStringLiteral("No se pudo poner la copia en el lugar de la base: %1 "
                                            "(%2)")
                                 .arg(Nativa(ruta), QString::fromLocal8Bit(error.message())));
}

void ExigirSano(const QString& origen)
{
    int version = 0;
    QString motivo;
    if (!CarpetaRespaldos::Revisar(origen, &version, &motivo))
        throw ErrorOperacion(
            QStringLiteral("No se restauró nada: %1 %2.").arg(Nativa(origen), motivo));
    // The backup may be sound and still come from a version this program does not know. The error
    // is thrown again with the path and the assurance that nothing was restored.
    try {
        Versiones::ExigirConocida(version);
    } catch (const ErrorOperacion& e) {
        throw ErrorOperacion(
            QStringLiteral("No se restauró nada: %1. %2").arg(Nativa(origen), e.Mensaje()));
    }
}

QString RestaurarArchivo(const QString& ruta, const QString& origen)
{
    ArchivoSeguro::RechazarEnlace(ruta);
    const auto exigirSola = [&] {
        const QStringList quienes = CopiaEnLinea::Quienes(ruta);
        if (!quienes.isEmpty())
            throw ErrorOperacion(QStringLiteral("No se restauró nada: la base %1 está abierta en "
                                                "otro programa (%2); ciérrelo y vuelva a "
                                                "intentarlo.")
                                     .arg(Nativa(ruta), quienes.join(QStringLiteral(", "))));
    };
    // Asked now and again after the current store has been saved, because that copy can take a
    // while and another program may open the store meanwhile.
    exigirSola();
    const QDateTime ahora = Reloj::Ahora();
    QString anterior;
    if (QFileInfo::exists(ruta)) {
        // Only a store that passes the check is opened and backed up; anything else takes the
        // renaming branch.
        if (CarpetaRespaldos::Revisar(ruta)) {
            const QString carpeta = CarpetaRespaldos::De(ruta);
            CrearCarpeta(carpeta);
            anterior = CarpetaRespaldos::Nueva(carpeta, ruta, ahora);
            // Qt knows connections by name, hence the unique suffix. This one lives only inside
            // the block, so it is gone before exigirSola looks again and before the file is
            // replaced.
            TConexion conexion(QStringLiteral("restaurar-") +
                               QUuid::createUuid().toString(QUuid::Id128));
            conexion.Abrir(ruta);
            Respaldos::Respaldar(conexion, anterior);
        } else {
            // A damaged or foreign file cannot be copied as a store: it is kept as it is.
            anterior = ruta + QStringLiteral(".danada-") +
                       ahora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
            // SQLite finds a store's log by adding "-wal" to its name, so the ending must stay
            // last: base.db-wal becomes base.db.danada-20270104-093000-wal, beside
            // base.db.danada-20270104-093000. The empty ending stands for the store itself.
            for (const char* lado : {"", "-wal", "-shm"})
                if (QFileInfo::exists(ruta + QLatin1String(lado)))
                    Reemplazar(ruta + QLatin1String(lado), anterior + QLatin1String(lado));
        }
        exigirSola();
    }
    // The copy lies in the store's own folder, so the final rename stays within one file system.
    const QString temporal =
        ruta + QStringLiteral(".restaurar-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    CopiarArchivo(origen, temporal);
    const Temporales::Registro registro(temporal);
    try {
        // What is left of the old store's log must not be read into the new one.
        for (const char* lado : {"-wal", "-shm"})
            QFile::remove(ruta + QLatin1String(lado));
        Reemplazar(temporal, ruta);
    } catch (...) {
        Temporales::Quitar(temporal);
        throw;
    }
    TConexion conexion(QStringLiteral("restaurada-") + QUuid::createUuid().toString(QUuid::Id128));
    // Opened through Almacen rather than with conexion.Abrir, so that an older backup is brought
    // up to this version. An error here comes after the replacement: the restored file is already
    // at ruta.
    Almacen::Abrir(conexion, ruta);
    return anterior;
}

QString RestaurarServidor(const QString& direccion, const QString& origen)
{
    // Removed with its contents when the function ends. It is declared before the connection that
    // reads from it, so the connection is destroyed first.
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        throw ErrorOperacion(QStringLiteral("No se pudo crear una carpeta temporal para leer el "
                                            "respaldo."));
    const QString copia = carpeta.filePath(QStringLiteral("respaldo.db"));
    // Almacen::Abrir may bring an older store up to date, so it works on a copy and origen stays
    // as it was.
    CopiarArchivo(origen, copia);
    TConexion leida(QStringLiteral("restaurar-") + QUuid::createUuid().toString(QUuid::Id128));
    Almacen::Abrir(leida, copia);
    {
        // The block ends this connection before CopiaAlmacen::Copiar is given the same address.
        TConexion destino(QStringLiteral("restaurar-pg-") +
                          QUuid::createUuid().toString(QUuid::Id128));
        destino.Abrir(direccion);
        // Lists the other client sessions on this database, leaving out this one by its process
        // number. A session that gave no program name reads "sin nombre de postgres", and the part
        // with the host is dropped for a local connection, whose address is null.
        QSqlQuery q = destino.Preparar(QStringLiteral(
            "SELECT coalesce(nullif(application_name, ''), 'sin nombre') || ' de ' || usename || "
            "coalesce(' en ' || host(client_addr), '') FROM pg_stat_activity WHERE datname = "
            "current_database() AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
        TConexion::Ejecutar(q);
        QStringList quienes;
        while (q.next())
            quienes << q.value(0).toString();
        if (!quienes.isEmpty())
            throw ErrorOperacion(QStringLiteral("No se restauró nada: otros programas están "
                                                "conectados a la base (%1).")
                                     .arg(quienes.join(QStringLiteral(", "))));
    }
    CopiaAlmacen::Copiar(leida, direccion);
    // Empty because no backup is made on this road: the server's database has to be empty
    // beforehand.
    return QString();
}

} // namespace

void Respaldos::Respaldar(TConexion& conexion, const QString& destino)
{
    ArchivoSeguro::RechazarEnlace(destino);
    if (QFileInfo::exists(destino))
        throw ErrorOperacion(QStringLiteral("El archivo ya existe: ") + Nativa(destino));
    // A store on a server has no file for SQLite's online backup to read, so the whole work passes
    // to CopiaAlmacen.
    if (!conexion.EsArchivo()) {
        CopiaAlmacen::Copiar(conexion, destino);
        return;
    }
    // Built beside the target and moved into place at the end: a failure, or a signal that
    // stops it, leaves no file.
    const QString temporal =
        destino + QStringLiteral(".copia-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    ArchivoSeguro::CrearPrivado(temporal, destino);
    const Temporales::Registro registro(temporal);
    try {
        CopiaEnLinea::Copiar(conexion, temporal);
        // The test at the top only gives an early answer; a file may have appeared at destino
        // while the copy ran, so the replacing rename of a restore is not used here.
        ArchivoSeguro::MoverSinReemplazar(temporal, destino);
    } catch (...) {
        Temporales::Quitar(temporal);
        throw;
    }
}

QString Respaldos::Automatico(TConexion& conexion, QString* motivo)
{
    try {
        const QString carpeta = CarpetaRespaldos::De(conexion.Ruta());
        // Measured before the folder is created, so a full disk leaves nothing behind.
        if (CarpetaRespaldos::EspacioLibre(carpeta) < CarpetaRespaldos::kEspacioMinimo) {
            if (motivo) *motivo = AvisoEspacio(conexion.Ruta());
            return QString();
        }
        CrearCarpeta(carpeta);
        // One moment serves both the new backup's name and the choice of those to drop.
        const QDateTime ahora = Reloj::Ahora();
        const QString ruta = CarpetaRespaldos::Nueva(carpeta, conexion.Ruta(), ahora);
        Respaldar(conexion, ruta);
        // Old backups go only after the new one is complete, so a failed attempt costs none of
        // them. One that cannot be removed does not make the backup fail.
        for (const QString& sobrante :
             CarpetaRespaldos::Sobrantes(CarpetaRespaldos::Listar(carpeta), ahora))
            QFile::remove(sobrante);
        return ruta;
    } catch (const ErrorOperacion& e) {
        if (motivo) *motivo = QStringLiteral("No se hizo el respaldo de la base: ") + e.Mensaje();
        return QString();
    }
}

QString Respaldos::AvisoEspacio(const QString& ruta)
{
    QString carpeta;
    try {
        carpeta = CarpetaRespaldos::De(ruta);
    } catch (const ErrorOperacion&) {
        // When the folder cannot be worked out there is no warning, only an empty text.
        return QString();
    }
    if (CarpetaRespaldos::EspacioLibre(carpeta) >= CarpetaRespaldos::kEspacioMinimo)
        return QString();
    // The sentence spells out 1 GB, so it has to change together with kEspacioMinimo.
    return QStringLiteral("Queda menos de 1 GB libre en el disco de la carpeta de respaldos %1: "
                          "el programa no hace sus respaldos de la base hasta que haya espacio.")
        .arg(Nativa(carpeta));
}

QString Respaldos::Restaurar(const QString& ruta, const QString& origen)
{
    // Checked before the roads part, so a refused backup leaves both a file and a server as they
    // were.
    ExigirSano(origen);
    if (DireccionPg::Es(ruta)) return RestaurarServidor(ruta, origen);
    return RestaurarArchivo(ruta, origen);
}
