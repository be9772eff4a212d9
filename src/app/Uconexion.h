#pragma once

#include <QString>

class TConexion;

// Points the connection at base + ".db" in the program's folder (or its subfolder
// carpeta) and opens it. Shows nothing: false on any failure, the connection closed.
bool ConectarBD(TConexion& conexion, const QString& base, const QString& carpeta);

// The store file ConectarBD would open.
QString RutaBD(const QString& base, const QString& carpeta);

// The folder of the running program; tests point it at a temporary folder.
QString CarpetaPrograma();
void FijarCarpetaPrograma(const QString& carpeta);
