#include "app/Uconexion.h"

#include "almacen/DireccionPg.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/ArchivoIni.h"
#include "base/ErrorOperacion.h"

#include <QDir>
#include <QFileInfo>

namespace
{

[[noreturn]] void FaltaClave(const QString& ini, const QString& clave, const QString& que)
{
    throw ErrorOperacion(QStringLiteral("El archivo de configuración %1 no indica %2: "
                                        "falta %3=... en la sección [almacen].")
                             .arg(QDir::toNativeSeparators(ini), que, clave));
}

// The address of the server an ini names (tipo=postgresql). Every value is checked here,
// where the line can be named, rather than when the address is opened.
QString DireccionDelIni(const QString& ini, const QHash<QString, QString>& claves,
                        const QHash<QString, int>& lineas)
{
    const auto valor = [&](const char* clave) {
        return claves.value(QStringLiteral("almacen/") + QLatin1String(clave));
    };
    const auto linea = [&](const char* clave) {
        return lineas.value(QStringLiteral("almacen/") + QLatin1String(clave));
    };
    DireccionPg d;
    d.host = valor("host");
    d.usuario = valor("usuario");
    d.base = valor("base");
    d.sslmode = valor("sslmode");
    if (d.base.isEmpty())
        FaltaClave(ini, QStringLiteral("base"), QStringLiteral("la base de PostgreSQL"));
    if (const QString puerto = valor("puerto"); !puerto.isEmpty()) {
        bool ok = false;
        d.puerto = puerto.toInt(&ok);
        if (!ok || d.puerto <= 0 || d.puerto > 65535)
            FallarIni(ini, linea("puerto"),
                      QStringLiteral("el puerto no es un número de 1 a 65535."));
    }
    if (!d.sslmode.isEmpty() && !DireccionPg::ModosSsl().contains(d.sslmode))
        FallarIni(ini, linea("sslmode"),
                  QStringLiteral("el valor de sslmode no se conoce; use %1.")
                      .arg(DireccionPg::ModosSsl().join(QStringLiteral(", "))));
    // The address must read back as written: a host with /, @, ? or # in it would not.
    const QString texto = d.Texto();
    DireccionPg leida;
    try {
        leida = DireccionPg::Leer(texto);
    } catch (const ErrorOperacion&) {
        // Left empty: the comparison below names the value that broke the address.
    }
    if (leida.host != d.host || leida.usuario != d.usuario || leida.base != d.base) {
        const char* clave = leida.host != d.host         ? "host"
                            : leida.usuario != d.usuario ? "usuario"
                                                         : "base";
        FallarIni(ini, linea(clave),
                  QStringLiteral("el valor de %1 no es válido en una dirección de PostgreSQL.")
                      .arg(QLatin1String(clave)));
    }
    return texto;
}

QString RutaDelIni(const QString& ini)
{
    QHash<QString, int> lineas;
    const QHash<QString, QString> claves = LeerIni(ini, &lineas);
    // The password lives in ~/.pgpass, PGPASSWORD or the user's head, never in this file.
    for (const char* clave : {"clave", "password", "contrasena", "contraseña"})
        if (const QString completa = QStringLiteral("almacen/") + QString::fromUtf8(clave);
            claves.contains(completa))
            FallarIni(ini, lineas.value(completa),
                      QStringLiteral("la contraseña no se guarda en este archivo; póngala en "
                                     "~/.pgpass o en PGPASSWORD, o el programa la pedirá al "
                                     "conectar."));
    const QString tipo = claves.value(QStringLiteral("almacen/tipo"));
    if (tipo.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0)
        return DireccionDelIni(ini, claves, lineas);
    if (!tipo.isEmpty() && tipo.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) != 0)
        FallarIni(ini, lineas.value(QStringLiteral("almacen/tipo")),
                  QStringLiteral("el valor de tipo no se conoce; use sqlite o postgresql."));
    const QString ruta = claves.value(QStringLiteral("almacen/ruta"));
    if (ruta.isEmpty()) FaltaClave(ini, QStringLiteral("ruta"), QStringLiteral("la base"));
    // Taken as a file, an address would only fail later as a missing one.
    if (DireccionPg::Es(ruta))
        FallarIni(ini, lineas.value(QStringLiteral("almacen/ruta")),
                  QStringLiteral("ruta nombra un archivo; una base en un servidor se indica con "
                                 "tipo=postgresql y las claves host, puerto, base y usuario."));
    return QDir::cleanPath(QFileInfo(ini).absoluteDir().absoluteFilePath(ruta));
}
} // namespace

QString RutaAlmacen(const QString& base, const QString& carpetaPrograma, const QString& iniSistema)
{
    if (ProgramaInstalado(carpetaPrograma)) {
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

bool ConectarBD(TConexion& conexion, const QString& base, const QString& carpeta, QString* motivo,
                QString* ruta)
{
    conexion.Cerrar();
    QString elegida;
    try {
        elegida = RutaBD(base, carpeta);
    } catch (const ErrorOperacion& e) {
        if (motivo) *motivo = e.Mensaje();
        return false;
    }
    if (ruta) *ruta = elegida;
    try {
        Almacen::Abrir(conexion, elegida);
        return true;
    } catch (const ErrorOperacion& e) {
        conexion.Cerrar();
        // A missing file needs no more words; a file that is there, or a server, says why.
        if (motivo && (DireccionPg::Es(elegida) || QFileInfo::exists(elegida)))
            *motivo = e.Mensaje();
        return false;
    }
}
