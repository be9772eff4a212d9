#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TConexion;

// The change journal's SQL, shared by the load that writes it (CargaEnCurso) and the undo
// that reads it (Cargas::Deshacer).
namespace DiarioCargas
{
// The server's type of a field of Empleados the journal keeps; empty for any other name, so
// that a name read from the store reaches SQL only when it is one of these.
QString TipoPg(const QString& campo);

// "INSERT INTO CargasEmpleados ... SELECT ... FROM Empleados WHERE IdEmpleado = ?": bound as
// the load's UPDATE is (the new values of campos at 0, 1, ..., then the IdEmpleado), then
// the load's id; fijos take valores (SQL constants of the road's own code).
QString SqlAntesDespues(const TConexion& base, const QStringList& campos, const QStringList& fijos,
                        const QStringList& valores);

// The tables whose rows a load inserts, and their columns as the sum reads them: all but
// the server's rowid. Raises for any other table.
QStringList Columnas(TConexion& base, const QString& tabla);

// The sum (SumaFilas) of the rows desde..hasta (by rowid) of tabla's columnas as stored now;
// filas gets how many there are.
QByteArray Huella(TConexion& base, const QString& tabla, const QStringList& columnas, qint64 desde,
                  qint64 hasta, qint64& filas);
} // namespace DiarioCargas
