#pragma once

#include <QString>

class TConexion;

// The store file of this system: creating it, and telling it apart from any other file.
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
