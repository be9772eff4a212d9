#include "almacen/CopiaEnLinea.h"

#include "almacen/TConexion.h"
#include "base/ArchivosAbiertos.h"
#include "base/ErrorOperacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUrl>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{

sqlite3* Manija(TConexion& conexion)
{
    const QVariant v = conexion.Base().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw ErrorOperacion(QStringLiteral("La copia en línea es sólo de una base en archivo."));
    return *static_cast<sqlite3* const*>(v.data());
}

[[noreturn]] void Fallar(sqlite3* base, const QString& destino)
{
    const int codigo = sqlite3_extended_errcode(base);
    const QString causa = codigo == SQLITE_FULL
                              ? QStringLiteral("No hay espacio en el disco para la copia")
                              : QStringLiteral("No se pudo escribir la copia de la base");
    throw ErrorOperacion(QStringLiteral("%1: %2 (%3)")
                             .arg(causa, QDir::toNativeSeparators(destino),
                                  QString::fromUtf8(sqlite3_errmsg(base))));
}

struct Destino {
    sqlite3* base = nullptr;
    ~Destino() { sqlite3_close_v2(base); }
};

} // namespace

void CopiaEnLinea::Copiar(TConexion& origen, const QString& destino)
{
    // A connection of its own reads the store: the copy then holds what was committed even
    // while origen has a group open (a backup from a connection that writes never begins).
    Manija(origen);
    Destino f;
    if (sqlite3_open_v2(QFile::encodeName(origen.Ruta()).constData(), &f.base, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        Fallar(f.base, destino);
    sqlite3_busy_timeout(f.base, 5000);
    sqlite3* fuente = f.base;
    Destino d;
    if (sqlite3_open_v2(QFile::encodeName(destino).constData(), &d.base, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        Fallar(d.base, destino);
    sqlite3_busy_timeout(d.base, 5000);
    sqlite3_backup* copia = sqlite3_backup_init(d.base, "main", fuente, "main");
    if (!copia) Fallar(d.base, destino);
    // All pages in one step: one read of the store, which a writer of another program does
    // not restart (a copy made in several steps begins again after each of its commits).
    int paso = sqlite3_backup_step(copia, -1);
    while (paso == SQLITE_BUSY || paso == SQLITE_LOCKED) {
        sqlite3_sleep(20);
        paso = sqlite3_backup_step(copia, -1);
    }
    sqlite3_backup_finish(copia);
    if (paso != SQLITE_DONE) Fallar(d.base, destino);
    char* error = nullptr;
    if (sqlite3_exec(d.base, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        Fallar(d.base, destino);
    }
    sqlite3_stmt* revisa = nullptr;
    if (sqlite3_prepare_v2(d.base, "PRAGMA quick_check(1)", -1, &revisa, nullptr) != SQLITE_OK)
        Fallar(d.base, destino);
    const bool sana =
        sqlite3_step(revisa) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(revisa, 0)), "ok") == 0;
    sqlite3_finalize(revisa);
    if (!sana)
        throw ErrorOperacion(QStringLiteral("La copia de la base no pasó la revisión de su "
                                            "estructura: ") +
                             QDir::toNativeSeparators(destino));
}

CopiaEnLinea::Revision CopiaEnLinea::Revisar(const QString& ruta)
{
    Revision r;
    Destino d;
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath())
                               .toString(QUrl::FullyEncoded)
                               .toUtf8() +
                           "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.constData(), &d.base, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK)
        return r;
    const auto valor = [&](const char* sql, QByteArray* texto) {
        sqlite3_stmt* s = nullptr;
        bool hay = sqlite3_prepare_v2(d.base, sql, -1, &s, nullptr) == SQLITE_OK &&
                   sqlite3_step(s) == SQLITE_ROW;
        if (hay) *texto = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return hay;
    };
    QByteArray texto;
    if (!valor("PRAGMA application_id", &texto)) return r;
    r.legible = true;
    r.aplicacion = texto.toLongLong();
    if (valor("PRAGMA user_version", &texto)) r.version = texto.toInt();
    r.sana = valor("PRAGMA quick_check(1)", &texto) && texto == "ok";
    return r;
}

QStringList CopiaEnLinea::Quienes(const QString& ruta)
{
    if (ArchivosAbiertos::EsDeBaseAbierta(ruta))
        throw ErrorOperacion(QStringLiteral("Error interno: la base sigue abierta en este "
                                            "programa: ") +
                             QDir::toNativeSeparators(ruta));
    QStringList quienes;
#ifdef Q_OS_UNIX
    // Every connection to a store in WAL mode holds a read lock on one byte of its -shm file
    // (SQLite's "DMS" byte, after the eight locks of the log) while it is open.
    const QByteArray shm = QFile::encodeName(ruta + QStringLiteral("-shm"));
    const int a = ::open(shm.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (a < 0) return quienes;
    // F_GETLK names one holder, which is enough to say who to close.
    struct flock f = {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    f.l_start = 128;
    f.l_len = 1;
    if (::fcntl(a, F_GETLK, &f) == 0 && f.l_type != F_UNLCK) {
        QString nombre;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(f.l_pid));
        if (comm.open(QIODevice::ReadOnly)) nombre = QString::fromUtf8(comm.readAll()).trimmed();
        quienes << (nombre.isEmpty() ? QStringLiteral("proceso %1").arg(f.l_pid)
                                     : QStringLiteral("%1 (proceso %2)").arg(nombre).arg(f.l_pid));
    }
    ::close(a);
#endif
    return quienes;
}
