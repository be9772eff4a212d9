#pragma once

#include <QString>

class HojaExcel;

// A sheet written as text as the imports read it (valtiner-cli libro --hoja): one line of
// column titles, then one line per record, tab-separated.
namespace VistaHoja
{

// A cell as the imports take it: numbers in their shortest decimal form, dates AAAA-MM-DD
// (and HH:MM:SS), times HH:MM:SS, booleans VERDADERO/FALSO, errors as their text. A formula
// without its result raises the imports' own error.
QString Celda(const HojaExcel& hoja, int columna);
// The titles of the columns, as the imports that take columns by name see them.
QString Titulos(const HojaExcel& hoja);
// The current record: its row number, then its cells, the empty ones at the end left out.
QString Registro(const HojaExcel& hoja);
// \ tab CR LF written \\ \t \r \n, so a field stays on its line.
QString Escapar(const QString& texto);

} // namespace VistaHoja
