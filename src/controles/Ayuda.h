#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// The user's guide: where it lies, which section tells of each window, and F1. The guide is
// index.html with its pictures beside it, built from docs/guia; the package installs it in
// /usr/share/doc/valtiner/guia, a build leaves it in guia/ of the build folder.
namespace Ayuda
{
// The section (an anchor of index.html) of the window with that object name; empty when
// the guide has none for it.
QString Seccion(const QString& ventana);
// Every window the table names, in its order.
QStringList Ventanas();

// Where the guide is looked for from the program's folder, in order: beside an installed
// tree (bin/../share/doc/valtiner/guia: /usr, or a package unpacked anywhere), then in the
// build folder (bin/../guia).
QStringList Carpetas(const QString& carpetaPrograma);
// index.html of the first of those folders that has it; empty when none does.
QString Indice();
// The address of a section of the guide (its start for an empty anchor); empty when the
// guide is not there.
QUrl Direccion(const QString& ancla);

// Opens the guide at a section in the system's browser; a missing guide or a browser that
// does not start is told in a message over padre. True when it was opened.
bool Abrir(const QString& ancla, QWidget* padre = nullptr);
// The section of ventana, or of the nearest window above it that has one (a message box
// over a window opens that window's), else the guide's start.
bool AbrirPara(QWidget* ventana);

// F1 in any window of the program opens its section. Installed once on the application.
void Instalar();

// Tests: the program's folder the guide is looked for from (empty: the real one).
void FijarCarpetaPrograma(const QString& carpeta);
} // namespace Ayuda
