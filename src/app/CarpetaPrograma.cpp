#include "app/CarpetaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{
QString g_carpeta;
} // namespace

QString CarpetaPrograma()
{
    return g_carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : g_carpeta;
}

void FijarCarpetaPrograma(const QString& carpeta)
{
    g_carpeta = carpeta;
}

bool ProgramaInstalado(const QString& carpetaPrograma)
{
    const QString carpeta = QDir::cleanPath(QFileInfo(carpetaPrograma).absoluteFilePath());
    return carpeta == QLatin1String("/usr") || carpeta.startsWith(QLatin1String("/usr/"));
}

QString IniDelPrograma(const QString& base)
{
    const QString ini = ProgramaInstalado(CarpetaPrograma())
                            ? QString::fromLatin1(kIniSistema)
                            : QDir(CarpetaPrograma()).filePath(base + QStringLiteral(".ini"));
    return QFileInfo::exists(ini) ? ini : QString();
}
