#include "app/Uconexion.h"

#include "app/Almacen.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"

#include <QCoreApplication>
#include <QDir>

namespace
{
QString g_carpeta;
}

QString CarpetaPrograma()
{
    return g_carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : g_carpeta;
}

void FijarCarpetaPrograma(const QString& carpeta)
{
    g_carpeta = carpeta;
}

QString RutaBD(const QString& base, const QString& carpeta)
{
    QDir dir(CarpetaPrograma());
    if (!carpeta.isEmpty()) dir.setPath(dir.filePath(carpeta));
    return dir.filePath(base + QStringLiteral(".db"));
}

bool ConectarBD(TConexion& conexion, const QString& base, const QString& carpeta)
{
    conexion.Cerrar();
    try {
        Almacen::Abrir(conexion, RutaBD(base, carpeta));
        return true;
    } catch (const ErrorOperacion&) {
        conexion.Cerrar();
        return false;
    }
}
