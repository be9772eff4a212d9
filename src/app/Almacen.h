#pragma once

#include <QString>

class TConexion;

// The store file of this system: creating it, and telling it apart from any other file.
//
// While a connection holds the store open, nothing else in the process may open its files
// (the store, -wal, -shm): on POSIX, closing any descriptor of a file drops every lock the
// process holds on it, SQLite's included, and SQLite cannot tell. Another program then takes
// itself for the last user, folds and deletes -wal and -shm, and this process goes on writing
// into deleted files: its saves are lost. So file dialogs never sniff file contents
// (Dialogos), and the workbook reader and the layout writer refuse these files
// (TConexion::EsArchivoDeBaseAbierta).
class Almacen
{
public:
    static constexpr int IdAplicacion = 1447121236;

    // Creates a new store with the whole schema. Refuses a path that exists.
    static void Crear(const QString& ruta);
    // Opens an existing store; throws ErrorOperacion for a missing or foreign file.
    static void Abrir(TConexion& conexion, const QString& ruta);
    static QString Esquema();
};
