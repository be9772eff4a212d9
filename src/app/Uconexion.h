#pragma once

#include "app/CarpetaPrograma.h"

#include <QString>

class TConexion;

// Points the connection at the store and opens it: with an empty carpeta the store
// RutaAlmacen gives, else base + ".db" in the subfolder carpeta of the program's folder.
// Shows nothing: false on any failure, the connection closed. When the configuration
// itself is wrong (an ini that cannot be read or names no store), a server refuses the
// connection, or a store file that is there does not open (damaged, read-only, disk full...),
// motivo gets its message. ruta gets the store tried (a file or an address).
bool ConectarBD(TConexion& conexion, const QString& base, const QString& carpeta,
                QString* motivo = nullptr, QString* ruta = nullptr);

// The store ConectarBD would open: a file, or a server's address (DireccionPg); throws
// ErrorOperacion when an ini is wrong.
QString RutaBD(const QString& base, const QString& carpeta);

// Where the store lives when nothing names it. A program installed under /usr reads
// iniSistema; a build or an unpacked copy reads base + ".ini" beside it when there is one,
// else uses base + ".db" beside it. An ini names the store in its section [almacen]: a file
// in the key ruta (a relative ruta is taken from the ini's folder), or with tipo=postgresql
// a server's database in host, puerto, base, usuario and sslmode, given back as its address.
// A password there is refused. Throws ErrorOperacion, with the file (and line) named, when
// an ini is missing (installed), unreadable, names no store or holds a wrong value.
QString RutaAlmacen(const QString& base, const QString& carpetaPrograma, const QString& iniSistema);
