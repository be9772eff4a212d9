#pragma once

#include <QString>

// Who acts on the store, as the registers and the log name them: the user signed in to the
// program, or "cli:" and the system login for valtiner-cli. Empty while nobody signed in.
namespace Sesion
{
QString Quien();
void FijarQuien(const QString& quien);
// "cli:" and the login name of the process's user.
QString QuienCli();
} // namespace Sesion
