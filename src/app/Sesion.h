#pragma once

#include <QString>
#include <initializer_list>

// Who acts on the store, as the registers and the log name them: the user signed in to the
// program, or "cli:" and the system login for valtiner-cli. Empty while nobody signed in.
namespace Sesion
{
QString Quien();
void FijarQuien(const QString& quien);
// "cli:" and the login name of the process's user.
QString QuienCli();

// What the one acting may do. valtiner-cli, and the program until someone signs in, act as
// administrador: they hold the store itself.
enum class Rol { Administrador, Capturista, Consulta };
Rol RolActual();
void FijarRol(Rol rol);
// "administrador", "capturista", "consulta": the names the store keeps.
QString NombreRol(Rol rol);
// Raises an ErrorOperacion naming the role and que ("deshacer una carga") unless the current
// role is one of permitidos. Core routines call it; the windows only mirror it.
void Exigir(std::initializer_list<Rol> permitidos, const QString& que);
} // namespace Sesion
