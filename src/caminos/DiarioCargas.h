#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>

class Sentencia;
class TConexion;

// A quick 64-bit sum of rows, value by value with its kind, in their order: what undo compares
// to tell whether rows a load inserted were changed since. A guard against later edits, not
// against someone who forges rows.
class HuellaFilas
{
public:
    void Nulo() { Palabra(1); }
    void Entero(qint64 v);
    void Real(double v);
    void Texto(std::string_view t); // UTF-8
    void Valor(const Sentencia& s, int c);
    void Fila()
    {
        Palabra(5);
        ++m_filas;
    }
    qint64 Filas() const { return m_filas; }
    QByteArray Resultado() const;

private:
    void Palabra(quint64 w);
    quint64 m_h = 0xCBF29CE484222325ULL;
    qint64 m_filas = 0;
};

// The change journal's SQL, shared by the load that writes it (CargaEnCurso) and the undo
// that reads it (Cargas::Deshacer).
namespace DiarioCargas
{
// The server's type of a field of Empleados the journal keeps; empty for any other name, so
// that a name read from the store reaches SQL only when it is one of these.
QString TipoPg(const QString& campo);
// The bit of a field of Empleados the journal keeps in a row's Cambios; 0 for any other name.
qint64 Bit(const QString& campo);

// The journal of filas employees in one statement, before the updates that set their campos:
// "INSERT INTO CargasEmpleados ... SELECT ... FROM (VALUES ...) JOIN Empleados": the IdCarga
// bound first, then each employee's new values of campos as the load's UPDATE binds them,
// followed by its IdEmpleado; fijos take valores (SQL constants of the road's own code).
// Each row keeps the fields the update changes as they are (Antes_) and as it leaves them
// (Despues_), the others null, and their bits (Bit) in Cambios; an employee the update leaves
// as it was gets no row.
QString SqlAntesDespues(const TConexion& base, const QStringList& campos, const QStringList& fijos,
                        const QStringList& valores, int filas);

// The journal written by the load's UPDATEs instead (CargaEnCurso, DiarioPor::Disparador). On
// the file, a temporary trigger of the load's connection alone, made once the load has its
// number: "CREATE TEMP TRIGGER ..." that after each update of the employee fields campos that
// changes one of them journals, for the load idCarga, the same row as SqlAntesDespues. On the
// server the trigger of step 002 does the same while the transaction names the load
// (kAjusteCarga).
QString SqlDisparadorArchivo(const QStringList& campos, qint64 idCarga);
// Drops the file's trigger, if there is one.
QString SqlQuitarDisparador();
// The setting (Dialecto::AjusteDelGrupo) that names the load, by its number, to the server's
// trigger; an empty text names none.
inline constexpr char kAjusteCarga[] = "carga";

// Raises unless tabla is one whose rows a load inserts and columnas are its columns.
void ExigirColumnas(TConexion& base, const QString& tabla, const QStringList& columnas);

// The sum (HuellaFilas) of the rows desde..hasta (by rowid) of tabla's columnas as stored
// now; filas gets how many there are.
QByteArray Huella(TConexion& base, const QString& tabla, const QStringList& columnas, qint64 desde,
                  qint64 hasta, qint64& filas);
} // namespace DiarioCargas
