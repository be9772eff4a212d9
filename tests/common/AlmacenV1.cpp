#include "AlmacenV1.h"

#include "almacen/FuncionesSqlite.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CopiaAlmacen.h"
#include "base/ErrorOperacion.h"

#include <QDir>
#include <QFile>
#include <QUuid>

QString AlmacenV1::Fixtura(const QString& nombre)
{
    return QDir(QStringLiteral(VALTINER_FIXTURAS)).filePath(nombre);
}

QString AlmacenV1::CopiarArchivo(const QString& carpeta, bool antiguo, const QString& nombre)
{
    const QString ruta = QDir(carpeta).filePath(nombre);
    QFile::remove(ruta);
    const QString origen = Fixtura(antiguo ? QStringLiteral("almacen_v1_antiguo.db")
                                           : QStringLiteral("almacen_v1.db"));
    if (!QFile::copy(origen, ruta))
        throw ErrorOperacion(QStringLiteral("No se pudo copiar ") + origen);
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ruta;
}

void AlmacenV1::CargarServidor(const QString& direccion)
{
    QFile guion(Fixtura(QStringLiteral("almacen_v1_pg.sql")));
    if (!guion.open(QIODevice::ReadOnly))
        throw ErrorOperacion(QStringLiteral("No se pudo leer ") + guion.fileName());
    TConexion conexion(QStringLiteral("v1-") + QUuid::createUuid().toString(QUuid::Id128));
    conexion.Abrir(direccion);
    conexion.IniciarGrupo();
    for (const QString& s : SentenciasDeGuion(QString::fromUtf8(guion.readAll())))
        conexion.Ejecutar(s);
    conexion.ConfirmarGrupo();
}

QByteArray AlmacenV1::Sumas(const QString& ruta)
{
    TConexion conexion(QStringLiteral("sumas-") + QUuid::createUuid().toString(QUuid::Id128));
    Almacen::Abrir(conexion, ruta);
    QByteArray texto;
    for (const CopiaAlmacen::Resumen& r : CopiaAlmacen::Resumir(conexion))
        texto += r.tabla.toUtf8() + '\t' + QByteArray::number(r.filas) + '\t' + r.suma + '\n';
    return texto;
}

QByteArray AlmacenV1::SumasV1()
{
    QFile f(Fixtura(QStringLiteral("v1/sumas.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
