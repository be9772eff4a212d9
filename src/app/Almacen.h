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
// (ArchivosAbiertos).
class Almacen
{
public:
    static constexpr int IdAplicacion = 1447121236;

    // Creates a new store with the whole schema. Refuses a path that exists, or a server's
    // database that already holds tables.
    static void Crear(const QString& ruta);
    // The whole schema, without rows, into the empty database of a server that conexion has
    // open, inside the caller's group; refuses a database that already holds tables.
    static void CrearEnServidor(TConexion& conexion);
    // Opens an existing store; throws ErrorOperacion for a missing or foreign file.
    static void Abrir(TConexion& conexion, const QString& ruta);
    // The schema script of the file, or of the server.
    static QString Esquema(bool postgres = false);
    // The schema script of the store conexion has open.
    static QString Esquema(const TConexion& conexion);

    // The trigram index of the employee search (FiltroEmpleados), without accents, and the
    // triggers that keep it; on a server, pg_trgm's index of the same name, where the server
    // offers pg_trgm. A store made before it, or before it left out accents, gets it when
    // opened; false while it could not.
    static constexpr const char* kIndiceBusqueda = "EmpleadosBusqueda";
    static bool TieneIndiceBusqueda(TConexion& conexion);
    // The file's index is a table that the search joins in its query; the server's planner
    // picks its own index by itself: false there, and while the file has none.
    static bool UnirIndiceBusqueda(TConexion& conexion);

    // The failed sign-ins of each user name (Acceso). A store made before it gets it when
    // opened.
    static constexpr const char* kTablaAccesos = "AccesosFallidos";

    // For a store file that other users may read: a sentence that says so and how to
    // tighten it (ArchivoSeguro::AvisoPermisos); empty for a server's store.
    static QString AvisoPermisos(const TConexion& conexion);

private:
    static void CrearPostgres(const QString& direccion);
    static constexpr const char* kObjetosIndiceBusqueda[] = {
        kIndiceBusqueda, "EmpleadosBusqueda_alta", "EmpleadosBusqueda_baja",
        "EmpleadosBusqueda_cambio"};
    static void CompletarIndiceBusqueda(TConexion& conexion);
    static void CompletarTabla(TConexion& conexion, const char* tabla);
    static void CompletarCargas(TConexion& conexion); // PASO-PROVISIONAL
};
