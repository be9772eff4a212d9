#pragma once

#include "app/Sesion.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

// What each role may do, as the core routines check it and the windows mirror it:
// administrador everything; capturista loads, selections, files, employees and periods;
// consulta reads and runs the pre-export check, and writes nothing.
namespace Roles
{
// The actions the core checks, as their messages name them.
extern const QString kCargar;
extern const QString kDeshacerCarga;
extern const QString kEscribirArchivo;
extern const QString kSeleccionar;
extern const QString kBorrarFilas;
extern const QString kPeriodos;
extern const QString kEmpleados;
extern const QString kUsuarios;
extern const QString kEncabezado;

// The message Sesion::Exigir gives for que; empty when the current role is one of permitidos.
QString Impedimento(std::initializer_list<Sesion::Rol> permitidos, const QString& que);
// Loads, selections, files, employees, periods: administrador or capturista.
QString SinCaptura(const QString& que);
void ExigirCaptura(const QString& que);
// Users and header values: administrador only.
QString SinAdministrador(const QString& que);
void ExigirAdministrador(const QString& que);
// The impediment of que asked anew at each call: what a window's restricted control shows
// (Restringir).
std::function<QString()> MotivoCaptura(const QString& que);
// The role a store's name stands for; nothing for an unknown one.
std::optional<Sesion::Rol> DeNombre(const QString& nombre);
// The three names, most rights first.
QStringList Nombres();
} // namespace Roles
