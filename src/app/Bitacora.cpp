#include "app/Bitacora.h"

#include "almacen/TConexion.h"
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
                   // Nobody signed in (a test, a tool of the store's own) is an empty name.
                   Sesion::Quien().isNull() ? QStringLiteral("") : Sesion::Quien(), tabla,
                   fila.isNull() ? QVariant() : QVariant(fila), campo, antes, despues});
}

qsizetype Indice(const CambioFila& cambio, const char* campo)
{
    for (qsizetype i = 0; i < cambio.campos.size(); ++i)
        if (cambio.campos[i].compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Whether the change may leave one administrator fewer who can sign in: a deleted
// administrator, one given another role, a password emptied.
bool QuitaAdministrador(const CambioFila& cambio)
{
    const QString administrador = Sesion::NombreRol(Sesion::Rol::Administrador);
    const qsizetype rol = Indice(cambio, "Rol");
    if (cambio.tipo == CambioFila::Tipo::Baja)
        return rol < 0 || cambio.antes.value(rol).toString() == administrador;
    if (cambio.tipo != CambioFila::Tipo::Cambio) return false;
    if (rol >= 0 && cambio.antes.value(rol).toString() == administrador &&
        cambio.despues.value(rol).toString() != administrador)
        return true;
    const qsizetype pass = Indice(cambio, "pass");
    return pass >= 0 && cambio.despues.value(pass).toString().isEmpty();
}

// What a change of Usuarios must leave: known roles, and someone who can still manage users.
void RevisarUsuarios(TConexion& base, const CambioFila& cambio)
{
    if (const qsizetype rol = Indice(cambio, "Rol");
        rol >= 0 && cambio.tipo != CambioFila::Tipo::Baja &&
        !Roles::DeNombre(cambio.despues.value(rol).toString()))
        throw ErrorOperacion(QStringLiteral("El rol \"%1\" no existe; los roles son %2.")
                                 .arg(cambio.despues.value(rol).toString(),
                                      Roles::Nombres().join(QStringLiteral(", "))));
    if (!QuitaAdministrador(cambio)) return;
    if (base.Valor(QStringLiteral("SELECT count(*) FROM Usuarios WHERE Rol = ? AND "
                                  "coalesce(pass, '') <> ''"),
                   {Sesion::NombreRol(Sesion::Rol::Administrador)})
            .toLongLong() == 0)
        throw ErrorOperacion(
            QStringLiteral("Debe quedar al menos un administrador con contraseña: nadie podría "
                           "volver a administrar los usuarios ni el encabezado."));
}

// The roles the data sets' writes need, and the log of their changes.
class Vigilante : public VigilanteDatos
{
public:
    QString Impedimento(const QString& tabla) const override
    {
        if (Es(tabla, "Bitacora")) return QStringLiteral("La bitácora de cambios no se modifica.");
        if (Es(tabla, "Usuarios")) return Roles::SinAdministrador(Roles::kUsuarios);
        if (Es(tabla, "encabezado")) return Roles::SinAdministrador(Roles::kEncabezado);
        if (Es(tabla, "Empleados")) return Roles::SinCaptura(Roles::kEmpleados);
        if (Es(tabla, "Bimestres") || Es(tabla, "BimestresExt"))
            return Roles::SinCaptura(Roles::kPeriodos);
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

qint64 Bitacora::ContarMarcas(TConexion& base)
{
    return base.Valor(QStringLiteral("SELECT count(*) FROM Empleados WHERE Elegido <> 0"))
        .toLongLong();
}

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
