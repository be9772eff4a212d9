#pragma once

#include <QString>
#include <QVariantList>

class TConexion;

// The employee lists' text filter: an employee shows when its NumEmp or its full name
// contains the text anywhere, as typed, without regard to case or accents ("pena" finds
// "PEÑA", "jose" finds "JOSÉ"; Acentos).
namespace FiltroEmpleados
{
// The full name as the lists show it: the given names without blanks around, a blank, the
// paternal surname, a blank, the maternal surname (a missing part reads as empty).
extern const QString kNombreCompleto;

// A statement with ? placeholders and the values to bind, in order. A statement of one page
// (filasPagina > 0) gives at most that many rows after the IdEmpleado its first value holds;
// the next page is the same statement after the last row's IdEmpleado (TQuery::FijarPaginas).
struct Consulta {
    QString sql;
    QVariantList valores;
    int filasPagina = 0;
};

// The SELECT of `columnas` (expressions over Empleados) for the employees the text finds,
// in IdEmpleado order; an empty text finds every employee. The store's trigram index
// (Almacen::kIndiceBusqueda) picks the candidates when it can, so a keystroke does not read
// every employee; LIKE still decides, so the rows are those the comparison alone gives.
Consulta Seleccionar(TConexion& conexion, const QString& columnas, const QString& texto);

// The same employees for a list that reads them as it scrolls (the search window): on the
// server, one page at a time through the search's own table (EmpleadosTextos), so that each
// keystroke reads only the first screen; elsewhere the whole of Seleccionar. columnas must
// hold IdEmpleado.
Consulta Pagina(TConexion& conexion, const QString& columnas, const QString& texto);
// The rows of one page on the server: a few screens of the search window.
constexpr int kFilasPagina = 64;
} // namespace FiltroEmpleados
