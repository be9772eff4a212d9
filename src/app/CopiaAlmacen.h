#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TConexion;

// A whole store copied into a new one on either engine: a file that does not exist yet, or an
// empty database of a server. Every identity and the load order of every table are kept, so
// the copy writes the same layout files; values keep their kind (null or text, whole number,
// real).
class CopiaAlmacen
{
public:
    // Rows of one table and a sum of them that both engines give alike for the same values:
    // BLAKE2b-256 (hexadecimal) of each row, in key order, with the kind of each value.
    struct Resumen {
        QString tabla;
        qint64 filas = 0;
        QByteArray suma;
        bool operator==(const Resumen&) const = default;
    };
    using Aviso = std::function<void(const QString& mensaje)>;

    // The tables of a store, in the order their sums are given.
    static const QStringList& Tablas();

    // Copies what origen holds, as one read, into destino (a file path or a server address)
    // and checks the copy by reading it back: the sums returned are those of both. All or
    // nothing: on any failure the new file is removed, or the server's database is left
    // empty. Throws ErrorOperacion with a Spanish message.
    static QList<Resumen> Copiar(TConexion& origen, const QString& destino,
                                 const Aviso& aviso = {});

    // The sums of every table of an open store, as one read.
    static QList<Resumen> Resumir(TConexion& conexion);
};
