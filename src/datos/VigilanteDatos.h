#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class TConexion;

// A row a data set wrote: the table, the row's identity, and each column it wrote with its
// value before (null for a new row) and after (null for a deleted row).
struct CambioFila {
    enum class Tipo { Alta, Cambio, Baja };
    Tipo tipo = Tipo::Cambio;
    QString tabla;
    qint64 id = 0;
    QStringList campos;
    QVariantList antes;
    QVariantList despues;
};

// What the program's core asks of every row the data sets write: whether the one acting may
// write the table, and a record of each change, made inside the write's own group. One for
// the process; none set, the data sets write freely and record nothing.
class VigilanteDatos
{
public:
    virtual ~VigilanteDatos() = default;
    // Why the one acting may not write tabla; empty when it may.
    virtual QString Impedimento(const QString& tabla) const = 0;
    // Whether the changes of tabla are recorded: the data set then reads its values before.
    virtual bool Registra(const QString& tabla) const = 0;
    // Records a change; throwing undoes the write.
    virtual void Registrar(TConexion& conexion, const CambioFila& cambio) = 0;

    static void Fijar(VigilanteDatos* vigilante);
    static VigilanteDatos* Actual();
    // Throws ErrorOperacion with the impediment, if any.
    static void Permitir(const QString& tabla);
    static QString ImpedimentoDe(const QString& tabla);
    // The stored values of columnas (quoted names) in the row of tabla whose clave is id, read
    // inside the write's group; empty when the row is gone.
    static QVariantList Guardados(TConexion& conexion, const QString& tabla, const QString& clave,
                                  const QStringList& columnas, const QVariant& id);
};
