#pragma once

#include <QString>
#include <QStringList>

class TConexion;

// A store file copied page by page while it stays in use (SQLite's online backup), and who
// else holds a store file open.
namespace CopiaEnLinea
{
// Copies the store file origen has open, as one read of its own connection, into destino: an empty
// file the caller made with the rights the copy must have. Others go on writing meanwhile; the copy
// holds what was committed when it began, checked by a quick check of its own, in rollback-journal
// mode so that it is one file. Throws ErrorOperacion.
void Copiar(TConexion& origen, const QString& destino);

// What a store file says of itself, read without writing anything beside it (read-only and
// immutable: no journal is replayed): whether SQLite reads it, its application id and schema
// version, and whether it passes the quick check of its structure.
struct Revision {
    bool legible = false;
    qint64 aplicacion = 0;
    int version = 0;
    bool sana = false;
};
Revision Revisar(const QString& ruta);

// The other processes that hold the store file at ruta open, one "programa (proceso N)" each,
// where the system tells (a store in WAL mode on POSIX); empty when none is seen. Must not be
// asked while a connection of this process holds ruta open: that is refused (throws).
QStringList Quienes(const QString& ruta);
} // namespace CopiaEnLinea
