#pragma once

#include <QString>

// The ini of an installed program.
inline constexpr char kIniSistema[] = "/etc/valtiner/valtiner.ini";

// The folder of the running program; tests point it at a temporary folder.
QString CarpetaPrograma();
void FijarCarpetaPrograma(const QString& carpeta);
// A program installed under /usr, where nobody may write: its store is elsewhere, named by
// kIniSistema.
bool ProgramaInstalado(const QString& carpetaPrograma);
// The ini the programs read (kIniSistema when installed, else base + ".ini" beside the
// program), empty when there is none.
QString IniDelPrograma(const QString& base = QStringLiteral("valtiner"));
