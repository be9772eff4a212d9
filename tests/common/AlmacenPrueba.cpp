#include "AlmacenPrueba.h"

#include "app/Almacen.h"
#include "plataforma/TConexion.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QVariant>

namespace
{
QAtomicInt g_contador;
}

AlmacenPrueba::AlmacenPrueba() : m_ruta(m_dir.filePath(QStringLiteral("valtiner.db")))
{
    Almacen::Crear(m_ruta);
    m_conexion = std::make_unique<TConexion>(
        QStringLiteral("prueba-%1").arg(g_contador.fetchAndAddRelaxed(1)));
    Almacen::Abrir(*m_conexion, m_ruta);
}

AlmacenPrueba::~AlmacenPrueba() = default;

void AlmacenPrueba::Ejecutar(const QString& sql, const QVariantList& valores)
{
    m_conexion->Ejecutar(sql, valores);
}

QVariant AlmacenPrueba::Valor(const QString& sql, const QVariantList& valores)
{
    return m_conexion->Valor(sql, valores);
}

qlonglong AlmacenPrueba::AgregarEmpleado(const QString& numEmp, const QString& curp,
                                         const QString& curp2, const QString& nombres,
                                         const QString& apaterno, const QString& amaterno)
{
    auto nulo = [](const QString& s) { return s.isNull() ? QVariant() : QVariant(s); };
    Ejecutar(
        QStringLiteral("INSERT INTO Empleados (NumEmp, Curp, Curp_2, Nombres, Apaterno, "
                       "Amaterno) VALUES (?, ?, ?, ?, ?, ?)"),
        {nulo(numEmp), nulo(curp), nulo(curp2), nulo(nombres), nulo(apaterno), nulo(amaterno)});
    return Valor(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

void AlmacenPrueba::LlenarEncabezado()
{
    Ejecutar(QStringLiteral(
        "UPDATE encabezado SET ClaveEntOr='001', TipoEntDes='03', ClaveEntDes='002', "
        "RFCDep='ABC010101XY9', NomDep='DEPENDENCIA', IdCenPagSAR='0000001', "
        "ClaveRamo='00012', ClavePag='00034', CalleDep='CALLE 1', ColoniaDep='CENTRO', "
        "MunicipioDep='CUAUHTEMOC', CodPos='06000', Entidad='CDMX', "
        "TelDep='5551234567', TipoEnOr='01', Cve_entidad='009', TipoPago='01'"));
}

QString AlmacenPrueba::Elegidos()
{
    QString marcas;
    QSqlQuery q(m_conexion->Base());
    q.exec(QStringLiteral("SELECT Elegido FROM Empleados ORDER BY IdEmpleado"));
    while (q.next())
        marcas += q.value(0).toInt() ? QLatin1Char('1') : QLatin1Char('0');
    return marcas;
}
