#include "app/Uconexion.h"

#include "app/Almacen.h"
#include "app/ArchivoIni.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{
QString g_carpeta;

// An installed program lives under /usr, where nobody may write: its store is elsewhere.
bool Instalado(const QString& carpetaPrograma)
{
    const QString carpeta = QDir::cleanPath(QFileInfo(carpetaPrograma).absoluteFilePath());
    return carpeta == QLatin1String("/usr") || carpeta.startsWith(QLatin1String("/usr/"));
}

QString RutaDelIni(const QString& ini)
{
    const QHash<QString, QString> claves = LeerIni(ini);
    const QString ruta = claves.value(QStringLiteral("almacen/ruta"));
    if (ruta.isEmpty())
        throw ErrorOperacion(QStringLiteral("El archivo de configuración %1 no indica la base: "
                                            "falta ruta=... en la sección [almacen].")
                                 .arg(QDir::toNativeSeparators(ini)));
    return QDir::cleanPath(QFileInfo(ini).absoluteDir().absoluteFilePath(ruta));
}
} // namespace

QString CarpetaPrograma()
{
    return g_carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : g_carpeta;
}

void FijarCarpetaPrograma(const QString& carpeta)
{
    g_carpeta = carpeta;
}

QString RutaAlmacen(const QString& base, const QString& carpetaPrograma, const QString& iniSistema)
{
    if (Instalado(carpetaPrograma)) {
        if (!QFileInfo::exists(iniSistema))
            throw ErrorOperacion(
                QStringLiteral("No se encontró el archivo de configuración %1, que indica dónde "
                               "está la base.")
                    .arg(QDir::toNativeSeparators(iniSistema)));
        return RutaDelIni(iniSistema);
    }
    const QDir carpeta(carpetaPrograma);
    const QString ini = carpeta.filePath(base + QStringLiteral(".ini"));
    if (QFileInfo::exists(ini)) return RutaDelIni(ini);
    return carpeta.filePath(base + QStringLiteral(".db"));
}

QString RutaBD(const QString& base, const QString& carpeta)
{
    if (carpeta.isEmpty())
        return RutaAlmacen(base, CarpetaPrograma(), QString::fromLatin1(kIniSistema));
    return QDir(CarpetaPrograma())
        .filePath(carpeta + QLatin1Char('/') + base + QStringLiteral(".db"));
}

bool ConectarBD(TConexion& conexion, const QString& base, const QString& carpeta, QString* motivo)
{
    conexion.Cerrar();
    QString ruta;
    try {
        ruta = RutaBD(base, carpeta);
    } catch (const ErrorOperacion& e) {
        if (motivo) *motivo = e.Mensaje();
        return false;
    }
    try {
        Almacen::Abrir(conexion, ruta);
        return true;
    } catch (const ErrorOperacion&) {
        conexion.Cerrar();
        return false;
    }
}
