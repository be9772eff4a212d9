#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class TConexion;

// The store's schema as numbered steps. Each step is a script per engine in the resources,
// pasos/NNN_nombre.sql (the file) and pasos/NNN_nombre_pg.sql (the server), listed in app.qrc;
// a step that needs more than SQL adds its code to the list in Versiones.cpp, run after its
// scripts. The store's version is the number of the last step it holds: PRAGMA user_version
// in the file, the one row of VersionEsquema on the server (a store made before that table,
// version 1, has none).
class Versiones
{
public:
    struct Paso {
        int numero = 0;
        QString nombre;
    };
    // The steps, in order; throws ErrorOperacion when the resources break the rule (a number
    // missing, a step without its server script).
    static QList<Paso> Pasos();
    // The version of the stores this program makes.
    static int Ultima();

    // The scripts of the steps after desde up to hasta (-1: the last), for one engine. The
    // file's script has sin_acentos(x) written out in core SQL (Acentos), so that any program
    // may write Empleados.
    static QString Guion(bool postgres, int hasta = -1, int desde = 0);

    // The version of the store conexion has open.
    static int Version(TConexion& conexion);
    // Throws, naming both versions, for a store newer than this program knows.
    static void ExigirConocida(int version);
    // The steps after desde up to the last, inside the caller's group, and the version set.
    static void CorrerPasos(TConexion& conexion, int desde);

    // Brings the store conexion has open to the last version: first a copy of it as it is,
    // then every missing step in one group. previo runs first in that group, with the store's
    // version (the repairs of stores made before the steps). A failure leaves the store as it
    // was (throws, saying so). Returns what the copy is (the file's path, or the server's
    // schema), empty when nothing needed doing. pendiente tells whether a store at the last
    // version still needs previo.
    using Reparacion = std::function<void(TConexion&, int version)>;
    using Pendiente = std::function<bool(TConexion&, int version)>;
    static QString Actualizar(TConexion& conexion, const Pendiente& pendiente,
                              const Reparacion& previo);

    // The name of the copy written before an upgrade from version at the time ahora: beside
    // the file ("valtiner.db.v1-AAAAMMDD-HHMMSS"), or the server's schema of that copy.
    static QString NombreCopia(const QString& ruta, int version, const QDateTime& ahora);

    // Tests: one step more, in code only, after the last (an empty function takes it away).
    static void FijarPasoPrueba(std::function<void(TConexion&)> paso);
};
