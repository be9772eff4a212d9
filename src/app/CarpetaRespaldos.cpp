#include "app/CarpetaRespaldos.h"

#include "almacen/CopiaEnLinea.h"
#include "almacen/DireccionPg.h"
#include "app/ArchivoIni.h"
#include "app/CarpetaPrograma.h"
#include "base/ArchivosAbiertos.h"
#include "base/ErrorOperacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>

namespace
{

std::function<qint64(const QString&)>& EspacioPrueba()
{
    static std::function<qint64(const QString&)> espacio;
    return espacio;
}

const QRegularExpression& FormaNombre()
{
    static const QRegularExpression forma(QStringLiteral("^.+-(\\d{8}-\\d{6})(-\\d+)?\\.db$"));
    return forma;
}

// The schema version a store file's header holds (PRAGMA user_version, bytes 60 to 63), 0
// when the file is too short.
int VersionDeCabecera(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray cabecera = f.read(100);
    if (cabecera.size() < 100 || !cabecera.startsWith("SQLite format 3")) return 0;
    const auto b = [&](int i) { return quint32(quint8(cabecera[i])); };
    return int(b(60) << 24 | b(61) << 16 | b(62) << 8 | b(63));
}

} // namespace

QString CarpetaRespaldos::De(const QString& ruta)
{
    if (const QString ini = IniDelPrograma(); !ini.isEmpty()) {
        const QString carpeta = LeerIni(ini).value(QStringLiteral("respaldos/carpeta"));
        if (!carpeta.isEmpty())
            return QDir::cleanPath(QFileInfo(ini).absoluteDir().absoluteFilePath(carpeta));
    }
    if (DireccionPg::Es(ruta))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(QStringLiteral("respaldos"));
    return QFileInfo(ruta).absoluteDir().filePath(QStringLiteral("respaldos"));
}

QString CarpetaRespaldos::Nueva(const QString& carpeta, const QString& ruta, const QDateTime& ahora)
{
    QString base =
        DireccionPg::Es(ruta) ? DireccionPg::Leer(ruta).base : QFileInfo(ruta).completeBaseName();
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.]")), QStringLiteral("_"));
    if (base.isEmpty()) base = QStringLiteral("valtiner");
    const QString nombre =
        QStringLiteral("%1-%2").arg(base, ahora.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Two in the same second (a restore right after a load) get a number after the time.
    QString libre = QDir(carpeta).filePath(nombre + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(libre) || QFileInfo(libre).isSymLink(); ++n)
        libre = QDir(carpeta).filePath(QStringLiteral("%1-%2.db").arg(nombre).arg(n));
    return libre;
}

QList<CarpetaRespaldos::Respaldo> CarpetaRespaldos::Listar(const QString& carpeta)
{
    QList<Respaldo> lista;
    const QFileInfoList archivos =
        QDir(carpeta).entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& info : archivos) {
        const QRegularExpressionMatch m = FormaNombre().match(info.fileName());
        if (!m.hasMatch()) continue;
        Respaldo r;
        r.ruta = info.absoluteFilePath();
        r.fecha = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        if (!r.fecha.isValid()) continue;
        r.tamano = info.size();
        if (!ArchivosAbiertos::EsDeBaseAbierta(r.ruta)) r.version = VersionDeCabecera(r.ruta);
        lista << r;
    }
    std::sort(lista.begin(), lista.end(), [](const Respaldo& a, const Respaldo& b) {
        return a.fecha != b.fecha ? a.fecha > b.fecha : a.ruta > b.ruta;
    });
    return lista;
}

QStringList CarpetaRespaldos::Sobrantes(const QList<Respaldo>& respaldos, const QDateTime& ahora)
{
    QList<Respaldo> orden = respaldos;
    std::sort(orden.begin(), orden.end(),
              [](const Respaldo& a, const Respaldo& b) { return a.fecha > b.fecha; });
    QSet<QString> guardados;
    for (int i = 0; i < orden.size() && i < kUltimosGuardados; ++i)
        guardados.insert(orden[i].ruta);
    // The first of each month, for the twelve months up to this one.
    const QDate desde = QDate(ahora.date().year(), ahora.date().month(), 1).addMonths(-11);
    QSet<int> meses;
    for (auto r = orden.crbegin(); r != orden.crend(); ++r) {
        const QDate dia = r->fecha.date();
        if (dia < desde) continue;
        const int mes = dia.year() * 12 + dia.month();
        if (meses.contains(mes)) continue;
        meses.insert(mes);
        guardados.insert(r->ruta);
    }
    QStringList sobrantes;
    for (const Respaldo& r : orden)
        if (!guardados.contains(r.ruta)) sobrantes << r.ruta;
    return sobrantes;
}

qint64 CarpetaRespaldos::EspacioLibre(const QString& carpeta)
{
    if (EspacioPrueba()) return EspacioPrueba()(carpeta);
    QString existente = QFileInfo(carpeta).absoluteFilePath();
    while (!QFileInfo::exists(existente) && QFileInfo(existente).absolutePath() != existente)
        existente = QFileInfo(existente).absolutePath();
    return QStorageInfo(existente).bytesAvailable();
}

void CarpetaRespaldos::FijarEspacioPrueba(std::function<qint64(const QString&)> espacio)
{
    EspacioPrueba() = std::move(espacio);
}

bool CarpetaRespaldos::Revisar(const QString& ruta, int* version, QString* motivo)
{
    const auto negar = [&](const QString& causa) {
        if (motivo) *motivo = causa;
        return false;
    };
    const QFileInfo info(ruta);
    if (!info.isFile()) return negar(QStringLiteral("no es un archivo"));
    if (ArchivosAbiertos::EsDeBaseAbierta(ruta))
        return negar(QStringLiteral("es una base abierta en este programa"));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return negar(QStringLiteral("no se puede leer"));
    if (!f.read(16).startsWith("SQLite format 3"))
        return negar(QStringLiteral("no es una base de datos de Valtiner"));
    f.close();
    const CopiaEnLinea::Revision r = CopiaEnLinea::Revisar(ruta);
    if (!r.legible) return negar(QStringLiteral("está dañada"));
    // Almacen::IdAplicacion, which this unit sits below.
    if (r.aplicacion != 1447121236)
        return negar(QStringLiteral("no es una base de datos de Valtiner"));
    if (!r.sana) return negar(QStringLiteral("está dañada (no pasó la revisión de su estructura)"));
    if (version) *version = r.version;
    return true;
}

CarpetaRespaldos::Respaldo CarpetaRespaldos::UltimoSano(const QString& carpeta)
{
    for (const Respaldo& r : Listar(carpeta))
        if (Revisar(r.ruta)) return r;
    return {};
}
