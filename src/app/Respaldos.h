#pragma once

#include <QString>

class TConexion;

// Backups of the store and their restore. A backup is always a new SQLite store file,
// owner-only: from a file, SQLite's online backup, while others go on working; from a
// server, the copy CopiaAlmacen makes. The program makes its own into the store's backup
// folder (CarpetaRespaldos) and keeps there what CarpetaRespaldos::Sobrantes does not drop.
class Respaldos
{
public:
    // A backup of the store conexion has open into destino, which must not exist (nor be a
    // symbolic link). Throws ErrorOperacion.
    static void Respaldar(TConexion& conexion, const QString& destino);

    // The program's own backup into the backup folder, then the ones no longer kept removed.
    // None is made with less than CarpetaRespaldos::kEspacioMinimo free there. Never throws:
    // gives the backup's path, or in motivo why none was made.
    static QString Automatico(TConexion& conexion, QString* motivo = nullptr);
    // For sign-in: a sentence when the backup folder of the store at ruta has too little room
    // for the program's backups; empty otherwise.
    static QString AvisoEspacio(const QString& ruta);

    // Replaces the store at ruta (a file or a server's address) with the backup origen, after
    // a backup of the current store (a damaged one is kept beside it, renamed); an older
    // backup is brought up to this version. Refused, nothing changed, for an origen that is not
    // a sound store of a version this program knows, and while another program has the store
    // open. On a server the database must be empty, as for CopiaAlmacen::Copiar. No
    // connection of this process may hold ruta open. Returns the backup of the store as it
    // was (empty when there was none). Throws ErrorOperacion.
    static QString Restaurar(const QString& ruta, const QString& origen);
};
