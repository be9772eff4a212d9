#include "app/Bitacora.h"

#include "almacen/TConexion.h"
#include "app/FiltroEmpleados.h"
#include "app/Roles.h"
#include "app/Sesion.h"
#include "base/ErrorOperacion.h"
#include "datos/VigilanteDatos.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

const QString Bitacora::kOculta = QStringLiteral("(oculta)");

namespace
{

bool Es(const QString& tabla, const char* nombre)
{
    return tabla.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

// The tables whose changes the log keeps, as the schema spells them; empty for another.
QString Registrada(const QString& tabla)
{
    for (const char* t : {"Empleados", "Usuarios", "encabezado", "Bimestres", "BimestresExt"})
        if (Es(tabla, t)) return QLatin1String(t);
    return {};
}

// A password's hash is as secret as the password: neither is ever written.
bool Oculto(const QString& tabla, const QString& campo)
{
    return Es(tabla, "Usuarios") && campo.compare(QLatin1String("pass"), Qt::CaseInsensitive) == 0;
}

// A value as the log keeps it: null stays null, amounts in their shortest exact form.
QVariant Texto(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QVariant();
    if (v.metaType().id() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

void Escribir(TConexion& base, const QString& tabla, const QString& fila, const QString& campo,
              const QVariant& antes, const QVariant& despues)
{
    base.Ejecutar(QStringLiteral("INSERT INTO Bitacora (Fecha, Quien, Tabla, Fila, Campo, Antes, "
                                 "Despues) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   Sesion::Quien(), tabla, fila.isNull() ? QVariant() : QVariant(fila), campo,
                   antes, despues});
}

// What a change of Usuarios must leave: known roles, and someone who can still manage users.
void RevisarUsuarios(TConexion& base, const CambioFila& cambio)
{
    for (int i = 0; i < cambio.campos.size(); ++i)
        if (cambio.campos[i].compare(QLatin1String("Rol"), Qt::CaseInsensitive) == 0 &&
            cambio.tipo != CambioFila::Tipo::Baja &&
            !Roles::DeNombre(cambio.despues.value(i).toString()))
            throw ErrorOperacion(QStringLiteral("El rol \"%1\" no existe; los roles son %2.")
                                     .arg(cambio.despues.value(i).toString(),
                                          Roles::Nombres().join(QStringLiteral(", "))));
    if (base.Valor(QStringLiteral("SELECT count(*) FROM Usuarios WHERE Rol = ? AND "
                                  "coalesce(pass, '') <> ''"),
                   {Sesion::NombreRol(Sesion::Rol::Administrador)})
            .toLongLong() == 0)
        throw ErrorOperacion(QStringLiteral(
            "Debe quedar al menos un administrador con contraseña: nadie podría volver a "
            "administrar los usuarios ni el encabezado."));
}

// The roles the data sets' writes need, and the log of their changes.
class Vigilante : public VigilanteDatos
{
public:
    QString Impedimento(const QString& tabla) const override
    {
        if (Es(tabla, "Bitacora")) return QStringLiteral("La bitácora de cambios no se modifica.");
        if (Es(tabla, "Usuarios"))
            return Roles::SinAdministrador(QStringLiteral("administrar los usuarios"));
        if (Es(tabla, "encabezado"))
            return Roles::SinAdministrador(QStringLiteral("modificar los valores del encabezado"));
        if (Es(tabla, "Empleados"))
            return Roles::SinCaptura(QStringLiteral("modificar los empleados"));
        if (Es(tabla, "Bimestres") || Es(tabla, "BimestresExt"))
            return Roles::SinCaptura(QStringLiteral("modificar los bimestres"));
        return Roles::SinCaptura(QStringLiteral("modificar los datos"));
    }
    bool Registra(const QString& tabla) const override { return !Registrada(tabla).isEmpty(); }
    void Registrar(TConexion& conexion, const CambioFila& cambio) override
    {
        Bitacora::Registrar(conexion, cambio);
    }
};

} // namespace

void Bitacora::Instalar()
{
    static Vigilante vigilante;
    VigilanteDatos::Fijar(&vigilante);
}

void Bitacora::Registrar(TConexion& base, const CambioFila& cambio)
{
    const QString tabla = Registrada(cambio.tabla);
    if (tabla.isEmpty()) return;
    if (Es(tabla, "Usuarios")) RevisarUsuarios(base, cambio);
    const QString fila = QString::number(cambio.id);
    for (int i = 0; i < cambio.campos.size(); ++i) {
        const QVariant antes = Texto(cambio.antes.value(i));
        const QVariant despues = Texto(cambio.despues.value(i));
        // What a field held and still holds is no change.
        if (antes.isNull() == despues.isNull() && antes.toString() == despues.toString()) continue;
        if (Oculto(tabla, cambio.campos[i]))
            Escribir(base, tabla, fila, cambio.campos[i], kOculta, kOculta);
        else
            Escribir(base, tabla, fila, cambio.campos[i], antes, despues);
    }
}

void Bitacora::Marcas(TConexion& base, const QString& como, qint64 cambiadas)
{
    Escribir(base, QStringLiteral("Empleados"), QString(), QStringLiteral("Elegido (%1)").arg(como),
             QVariant(), QString::number(cambiadas));
}

namespace
{
qint64 ContarMarcas(TConexion& base)
{
    return base.Valor(QStringLiteral("SELECT count(*) FROM Empleados WHERE Elegido <> 0"))
        .toLongLong();
}
} // namespace

Bitacora::MarcasDeCarga::MarcasDeCarga(TConexion& base, QString como)
    : m_base(base), m_como(std::move(como)), m_antes(ContarMarcas(base))
{
}

Bitacora::MarcasDeCarga::~MarcasDeCarga()
{
    // A stopped load keeps the marks it set: they are recorded too. A store that cannot be
    // written now loses only this entry, never the load.
    try {
        Marcas(m_base, m_como, ContarMarcas(m_base) - m_antes);
    } catch (const ErrorOperacion&) {
    }
}

void Bitacora::Recorrer(TConexion& base, const QDate& desde,
                        const std::function<void(const Entrada&)>& entrada)
{
    QString sql = QStringLiteral("SELECT Fecha, Quien, Tabla, Fila, Campo, Antes, Despues FROM "
                                 "Bitacora");
    QVariantList valores;
    if (desde.isValid()) {
        sql += QStringLiteral(" WHERE Fecha >= ?");
        valores << desde.toString(Qt::ISODate);
    }
    sql += QStringLiteral(" ORDER BY IdBitacora");
    LecturaUnica lectura(base);
    QSqlQuery q = base.Preparar(sql);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    TConexion::Ejecutar(q);
    while (q.next())
        entrada({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                 q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                 q.value(6).toString()});
    if (q.lastError().isValid()) throw ErrorOperacion(DescribirErrorSql(q));
}

QString Bitacora::Consulta(TConexion& base, const Filtro& filtro, QVariantList* valores)
{
    QStringList condiciones;
    valores->clear();
    if (filtro.desde.isValid()) {
        condiciones << QStringLiteral("Fecha >= ?");
        *valores << filtro.desde.toString(Qt::ISODate);
    }
    if (filtro.hasta.isValid()) {
        condiciones << QStringLiteral("Fecha < ?");
        *valores << filtro.hasta.addDays(1).toString(Qt::ISODate);
    }
    if (!filtro.quien.isEmpty()) {
        condiciones << QStringLiteral("Quien = ?");
        *valores << filtro.quien;
    }
    if (const QString texto = filtro.empleado.trimmed(); !texto.isEmpty()) {
        // The employee's own entries: by its identity, or by what the lists find for the text.
        const FiltroEmpleados::Consulta hallados =
            FiltroEmpleados::Seleccionar(base, QStringLiteral("IdEmpleado"), texto);
        condiciones << QStringLiteral("Tabla = 'Empleados' AND Fila IS NOT NULL AND (Fila = ? OR "
                                      "Fila IN (SELECT CAST(h.IdEmpleado AS TEXT) FROM (") +
                           hallados.sql + QStringLiteral(") h))");
        *valores << texto << hallados.valores;
    }
    QString sql = QStringLiteral("SELECT IdBitacora, Fecha, Quien, Tabla, Fila, Campo, Antes, "
                                 "Despues FROM Bitacora");
    if (!condiciones.isEmpty())
        sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY IdBitacora DESC");
}

QStringList Bitacora::Quienes(TConexion& base)
{
    QSqlQuery q = base.Preparar(QStringLiteral("SELECT DISTINCT Quien FROM Bitacora ORDER BY 1"));
    TConexion::Ejecutar(q);
    QStringList quienes;
    while (q.next())
        quienes << q.value(0).toString();
    return quienes;
}
