#include "AlmacenV1.h"

#include "almacen/FuncionesSqlite.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/ErrorOperacion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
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

namespace
{
// The tables of version 1, with the key that orders their rows.
const QList<QPair<QString, QString>> kTablas{
    {"Empleados", "IdEmpleado"}, {"Bimestres", "IdBimestre"},  {"BimestresExt", "IdBimestre"},
    {"EmpleadosBim", "rowid"},   {"EmpleadosBimExt", "rowid"}, {"encabezado", "rowid"},
    {"Usuarios", "ide"}};

// The columns of each table as version 1 made them: what a later step adds is not compared.
const QHash<QString, QStringList>& ColumnasV1()
{
    static const QHash<QString, QStringList> columnas = [] {
        QHash<QString, QStringList> c;
        QTemporaryDir dir;
        const QString copia = AlmacenV1::CopiarArchivo(dir.path());
        TConexion conexion(QStringLiteral("columnas-v1"));
        conexion.Abrir(copia);
        for (const auto& [tabla, clave] : kTablas)
            for (const TConexion::Columna& col : conexion.Estructura(tabla))
                c[tabla] << col.nombre;
        return c;
    }();
    return columnas;
}

// Every value with its kind, as both engines give it: whole number, real, text or null.
void Sumar(QCryptographicHash& hash, const QVariant& v)
{
    QByteArray texto;
    if (v.isNull())
        texto = "N";
    else if (v.typeId() == QMetaType::Double)
        texto = "R" + QByteArray::number(v.toDouble(), 'g', 17);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
             v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt)
        texto = "I" + QByteArray::number(v.toLongLong());
    else
        texto =
            "T" + QByteArray::number(v.toString().toUtf8().size()) + ':' + v.toString().toUtf8();
    texto += ';';
    hash.addData(texto);
}

QByteArray SumasDe(TConexion& conexion)
{
    QByteArray texto;
    for (const auto& [tabla, clave] : kTablas) {
        QSqlQuery q(conexion.Base());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(ColumnasV1().value(tabla).join(QStringLiteral(", ")), tabla, clave)))
            throw ErrorOperacion(q.lastError().text());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 filas = 0;
        while (q.next()) {
            ++filas;
            for (int c = 0; c < q.record().count(); ++c)
                Sumar(hash, q.value(c));
            hash.addData("\n");
        }
        texto +=
            tabla.toUtf8() + '\t' + QByteArray::number(filas) + '\t' + hash.result().toHex() + '\n';
    }
    return texto;
}
} // namespace

QByteArray AlmacenV1::Sumas(const QString& ruta)
{
    TConexion conexion(QStringLiteral("sumas-") + QUuid::createUuid().toString(QUuid::Id128));
    Almacen::Abrir(conexion, ruta);
    return SumasDe(conexion);
}

QByteArray AlmacenV1::SumasV1()
{
    static const QByteArray sumas = [] {
        QTemporaryDir dir;
        TConexion conexion(QStringLiteral("sumas-v1"));
        conexion.Abrir(AlmacenV1::CopiarArchivo(dir.path()));
        return SumasDe(conexion);
    }();
    return sumas;
}
