#include "app/CuentasUsuario.h"

#include "almacen/GrupoPropio.h"
#include "almacen/TConexion.h"
#include "app/Bitacora.h"
#include "app/Claves.h"
#include "app/Roles.h"
#include "datos/VigilanteDatos.h"

qint64 CuentasUsuario::Agregar(TConexion& base, const QString& usuario, const QString& clave,
                               Sesion::Rol rol)
{
    Roles::ExigirAdministrador(Roles::kUsuarios);
    Claves::ComprobarUsuario(usuario);
    Claves::ComprobarNueva(clave);
    const QString hash = Claves::Cifrar(clave);
    GrupoPropio grupo(base);
    const QString sql = base.Dialecto().InsercionConClave(
        QStringLiteral("INSERT INTO Usuarios (Usuario, pass, Rol) VALUES (?, ?, ?)"),
        QStringLiteral("ide"));
    QSqlQuery q = base.Preparar(sql);
    for (const QVariant& v : QVariantList{usuario, hash, Sesion::NombreRol(rol)})
        q.addBindValue(v);
    TConexion::Ejecutar(q);
    const qint64 ide =
        (q.isSelect() ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId()).toLongLong();
    Bitacora::Registrar(base,
                        {CambioFila::Tipo::Alta,
                         QStringLiteral("Usuarios"),
                         ide,
                         {QStringLiteral("Usuario"), QStringLiteral("pass"), QStringLiteral("Rol")},
                         QVariantList(3),
                         {usuario, hash, Sesion::NombreRol(rol)}});
    grupo.Confirmar();
    return ide;
}

void CuentasUsuario::FijarClave(TConexion& base, const QString& usuario, const QString& clave)
{
    Roles::ExigirAdministrador(Roles::kUsuarios);
    Claves::ComprobarNueva(clave);
    GrupoPropio grupo(base);
    const QVariant ide = base.Valor(
        QStringLiteral("SELECT ide FROM Usuarios WHERE Usuario = ? ORDER BY ide LIMIT 1"),
        {usuario});
    if (ide.isNull()) {
        const bool hayAdministrador =
            base.Valor(QStringLiteral("SELECT count(*) FROM Usuarios WHERE Rol = ?"),
                       {Sesion::NombreRol(Sesion::Rol::Administrador)})
                .toLongLong() > 0;
        Agregar(base, usuario, clave,
                hayAdministrador ? Sesion::Rol::Consulta : Sesion::Rol::Administrador);
        grupo.Confirmar();
        return;
    }
    const QVariant antes =
        base.Valor(QStringLiteral("SELECT pass FROM Usuarios WHERE ide = ?"), {ide});
    const QString hash = Claves::Cifrar(clave);
    base.Ejecutar(QStringLiteral("UPDATE Usuarios SET pass = ? WHERE ide = ?"), {hash, ide});
    Bitacora::Registrar(base, {CambioFila::Tipo::Cambio,
                               QStringLiteral("Usuarios"),
                               ide.toLongLong(),
                               {QStringLiteral("pass")},
                               {antes},
                               {hash}});
    grupo.Confirmar();
}
