/*
 * Ties the program's actions to the roles that may do them. Each rule comes in two forms, one that
 * throws and one that gives the refusal as text, and both ask Sesion::Exigir, so the wording is
 * the same.
 */
#include "app/Roles.h"

#include "base/ErrorOperacion.h"

namespace Roles
{
using Sesion::Rol;

const QString kCargar = QStringLiteral("cargar un libro");
const QString kDeshacerCarga = QStringLiteral("deshacer una carga");
const QString kEscribirArchivo = QStringLiteral("escribir un archivo de layout");
const QString kSeleccionar = QStringLiteral("cambiar la selección de empleados");
const QString kBorrarFilas = QStringLiteral("borrar las filas de un bimestre");
const QString kPeriodos = QStringLiteral("modificar los bimestres");
const QString kEmpleados = QStringLiteral("modificar los empleados");
const QString kUsuarios = QStringLiteral("administrar los usuarios");
const QString kEncabezado = QStringLiteral("modificar los valores del encabezado");

QString Impedimento(std::initializer_list<Rol> permitidos, const QString& que)
{
    // The exception is the answer: its message is the impediment, and an empty text means the
    // action is allowed.
    try {
        Sesion::Exigir(permitidos, que);
        return {};
    } catch (const ErrorOperacion& e) {
        return e.Mensaje();
    }
}

QString SinCaptura(const QString& que)
{
    return Impedimento({Rol::Administrador, Rol::Capturista}, que);
}

void ExigirCaptura(const QString& que)
{
    // The roles here must match those of SinCaptura, or the text and the actual refusal would
    // disagree.
    Sesion::Exigir({Rol::Administrador, Rol::Capturista}, que);
}

QString SinAdministrador(const QString& que)
{
    return Impedimento({Rol::Administrador}, que);
}

void ExigirAdministrador(const QString& que)
{
    Sesion::Exigir({Rol::Administrador}, que);
}

std::function<QString()> MotivoCaptura(const QString& que)
{
    // que is captured by copy, so the function can outlive the argument; the role is checked at
    // each call, not now.
    return [que] { return SinCaptura(que); };
}

std::optional<Rol> DeNombre(const QString& nombre)
{
    for (Rol r : {Rol::Administrador, Rol::Capturista, Rol::Consulta})
        if (Sesion::NombreRol(r) == nombre) return r;
    return std::nullopt;
}

QStringList Nombres()
{
    return {Sesion::NombreRol(Rol::Administrador), Sesion::NombreRol(Rol::Capturista),
            Sesion::NombreRol(Rol::Consulta)};
}
} // namespace Roles
