#pragma once

#include "base/Progreso.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BuscadorCurp;
class CargaEnCurso;
class HuellaFilas;
class HojaExcel;
class Sentencia;
class TConexion;

// How a stopped import tells what it kept, in words that agree with the rows it writes:
// {contar, "aportaciones", "aportación", "guardadas"} gives "Quedaron guardadas 12
// aportaciones, de las filas del libro hasta la 14." contar gives the rows of its kind the
// store holds now; without it, the rows of the groups the load committed are told (a load
// that updates rows cannot count them).
struct ConteoGuardadas {
    std::function<qint64()> contar;
    QString plural;
    QString singular;
    QString participio; // plural, in the gender of the rows: "guardadas", "actualizados"
};

// A store column a load writes and the name of the row value (FilaLeida) that fills it.
struct Escrito {
    const char* columna;
    int valor;
};

// The names of the three values TomarEmpleado takes; a load names its own values after them
// (enum Valor : int { kCurp = ValorEmpleado::kSiguiente, ... }).
namespace ValorEmpleado
{
enum : int {
    kHallado,    // 1 if the CURP names someone, else 0
    kIdEmpleado, // 0 for nobody
    kNumEmp,     // a null for nobody, or for someone without one
    kSiguiente,
};
}

// The values an import took from one sheet row, each under the load's name for it (a small
// number: the values of a row sit in a vector by name), held apart from the sheet so that the
// row can be read on one thread and written on another. A value is taken once and read back
// in the form it was taken; anything else is a slip of the load's own code, raised as an
// internal error. Texts are UTF-8.
class FilaLeida
{
public:
    // Taking the values (the reading side). A text taken reads back at once through the
    // view given, until the next value is taken.
    std::string_view TomarTexto(int valor, std::string_view utf8);
    // A null QString is an empty text, as the store binds it.
    void TomarTexto(int valor, const QString& texto);
    void TomarEntero(int valor, qint64 entero);
    void TomarReal(int valor, double real);
    void TomarNulo(int valor);
    // The cell's text as HojaExcel::Texto gives it.
    std::string_view TomarCelda(int valor, const HojaExcel& hoja, int columna);

    // Reading them back (the writing side), by their names.
    int Fila() const { return m_fila; } // in the sheet, 1-based
    std::string_view Texto(int valor) const;
    QString TextoQ(int valor) const;
    qint64 Entero(int valor) const;
    double Real(int valor) const;
    // Binds the value at place p of the statement, as it was taken.
    void Enlazar(Sentencia& sentencia, int p, int valor) const;
    // Binds the escritos' values at the statement's places p, p + 1, ... in their order;
    // returns the place after the last. With huella, adds them to it as they are bound.
    int Enlazar(Sentencia& sentencia, std::span<const Escrito> escritos, int p = 0,
                HuellaFilas* huella = nullptr) const;
    // Raises the error that stopped the taking of this row's values (a cell that does not
    // convert, a formula without its result), if there was one; the values taken before it
    // stay readable.
    void Exigir() const
    {
        if (m_error) std::rethrow_exception(m_error);
    }
    bool Fallida() const { return bool(m_error); }
    // Whether the value was taken as an integer.
    bool EsEntero(int valor) const
    {
        return valor >= 0 && size_t(valor) < m_valores.size() &&
               m_valores[size_t(valor)].tipo == Tipo::Entero;
    }

private:
    friend class LecturaFilas;
    enum class Tipo : quint8 { NoTomado, Nulo, Entero, Real, Texto };
    struct Valor {
        Tipo tipo = Tipo::NoTomado;
        quint32 largo = 0;
        union {
            qint64 entero;
            double real;
            size_t inicio; // of a text, in m_texto
        };
    };
    void Limpiar(int fila, qint64 leidas);
    // Asks the processor for the row's values ahead of their use: the reading thread wrote
    // them, so the writing one finds none of them in its own cache.
    void Anticipar() const;
    Valor& Tomar(int valor, Tipo tipo);
    const Valor& De(int valor, Tipo tipo) const;

    int m_fila = 0;
    qint64 m_leidas = 0;
    std::vector<Valor> m_valores; // by name
    std::string m_texto;
    std::string m_espacio;
    std::exception_ptr m_error;
};

// The loop every import shares: each data row of the sheet in order, with progress. leer
// takes the row's values from the sheet, only those the row needs (it may look at what it
// took, the employee say, to choose); fila writes them and tells whether it wrote to the
// store. For a large sheet (HojaExcel::InflaEnHilo) leer runs on a thread of its own, some
// thousand rows ahead, and must not touch the store; fila runs on the caller's thread, in
// the sheet's order. An ErrorOperacion that leer raises stays with its row
// (FilaLeida::Exigir). antes runs on the caller's thread before any row is read: what it
// prepares (a preload of the store's keys, say), leer may read.
//
// Nothing is written before the sheet's part is known whole (HojaExcel::ComprobarParte,
// run beside antes): a damaged sheet changes nothing. Writes are committed in short groups,
// and what was written before a failure stays; a failure's message ends saying how many
// rows stayed and up to which row of the sheet (conteo).
//
// With OrdenEscritura::PorEmpleado (loads that update the employees named), fila gets the
// rows of a found employee (ValorEmpleado::kHallado, kIdEmpleado >= 1) that took all their
// values only when their group is written: each group's in IdEmpleado order (an employee
// named twice keeps the sheet's order), the other rows (nobody found, a cell that did not
// convert) at once, in the sheet's order. Each group is still a stretch of the sheet,
// committed whole, so a stopped load keeps a prefix of the sheet; one whose writes fail
// part-way is rolled back whole.
enum class OrdenEscritura { Hoja, PorEmpleado };
//
// carga records a real load (its record in the first group, its change journal in the same
// groups as its rows) and, for a preview, keeps every group from opening: nothing is written.
void RecorrerHoja(TConexion& base, HojaExcel& hoja, CargaEnCurso& carga,
                  const AvisoProgreso& progreso,
                  const std::function<void(const HojaExcel&, FilaLeida&)>& leer,
                  const std::function<bool(const FilaLeida&)>& fila, const ConteoGuardadas& conteo,
                  const std::function<void()>& antes = {},
                  OrdenEscritura orden = OrdenEscritura::Hoja);

// Refuses, before anything is written, a sheet whose first row (the titles) is narrower than
// the columns a load reads by position: columnas names them from A on ("CURP", "importe");
// condicion, when given, says why that many are read ("con \"Incluir vivienda\"").
void ExigirColumnas(const HojaExcel& hoja, const QStringList& columnas,
                    const QString& condicion = {});

// For a load's reading side: the employee the CURP names, taken as the three values
// ValorEmpleado names. True when it names someone.
// The lookup is in memory on the reading thread: BuscadorCurp::PrepararPara preloads the
// keys whenever the rows are read there.
bool TomarEmpleado(FilaLeida& fila, BuscadorCurp& empleados, std::string_view curp);

// A row of an inserting load: binds the escritos' values from fila, then periodo, and runs the
// INSERT through carga, which journals it (CargaEnCurso::Insertar).
void InsertarFila(CargaEnCurso& carga, Sentencia& insertar, const FilaLeida& fila,
                  std::span<const Escrito> escritos, qint64 periodo);

// The escritos' columns, in their order.
QStringList ColumnasEscritas(std::span<const Escrito> escritos);

// "INSERT INTO tabla (c1, ...) VALUES (?, ...)" of the escritos' columns, bound from the row
// by FilaLeida::Enlazar, then of fijos, the columns the load fills alike for all its rows,
// bound by the caller after them in their order.
QString SqlInsertar(const QString& tabla, std::span<const Escrito> escritos,
                    const QStringList& fijos = {});
// "UPDATE tabla SET c1 = ?1, ..., f1 = v1, ... WHERE k = ?n AND (c1 IS NOT ?1 OR ...)": the
// escritos' columns, the last one the key of the row to update, then fijos set to valores
// (SQL constants of the load's own code). A row that holds every value already is not
// written.
QString SqlActualizar(const TConexion& base, const QString& tabla,
                      std::span<const Escrito> escritos, const QStringList& fijos = {},
                      const QStringList& valores = {});
