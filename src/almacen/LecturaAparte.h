#pragma once

#include "almacen/Sentencia.h"

#include <QByteArray>
#include <memory>

struct sqlite3;
class TConexion;

// A read-only connection of its own to the file a connection has open, so that a long read
// can be split between two threads. What the two read is one state of the store only when
// no one committed meanwhile: Igual tells, and a caller that gets false reads again through
// its own connection.
class LecturaAparte
{
public:
    // Null where a second reader would not see what base sees: a server, or a connection
    // inside a transaction of its own (its writes are not committed).
    static std::unique_ptr<LecturaAparte> Para(TConexion& base);
    ~LecturaAparte();
    LecturaAparte(const LecturaAparte&) = delete;
    LecturaAparte& operator=(const LecturaAparte&) = delete;

    // On the thread that reads: opens the file; false when it cannot be opened.
    bool Abrir();
    // A statement of this connection, for the thread that opened it. Throws ErrorOperacion.
    Sentencia Preparar(const QString& sql);
    // On base's thread, once both reads are done: nobody committed since Para.
    bool Igual();

private:
    LecturaAparte(TConexion& base, qint64 version);
    static qint64 Version(TConexion& base);

    TConexion& m_base;
    const qint64 m_version;
    QByteArray m_ruta; // UTF-8, as SQLite takes it on every system
    sqlite3* m_lectura = nullptr;
};
