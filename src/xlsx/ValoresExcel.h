#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <string_view>

// Conversions of cell values as a spreadsheet driver makes them. Nothing here depends on
// the machine's locale.
namespace ValoresExcel
{

// General form: at most 15 significant digits, no trailing zeros (61, 1234.5, 0.07, 1E+20).
QString TextoGeneral(double valor);

// A number as a cell stores it: plain decimal or exponent form, blanks around allowed.
bool NumeroXml(std::string_view texto, double& valor);

// A number typed as text: optional sign and "$", thousands commas in groups of three.
bool NumeroTexto(const QString& texto, double& valor);

// Serial day number to date (and time of day); false outside the calendar Excel knows.
bool FechaDeSerie(double serie, bool sistema1904, QDate& fecha, QTime* hora = nullptr);

// ISO 8601 or day/month/year text, as a clerk types a date into a text cell.
bool FechaTexto(const QString& texto, QDate& fecha, QTime* hora = nullptr);
// The serial a t="d" cell stands for, as Excel reads it: an ISO 8601 date and time, a time
// alone (a fraction of a day) or a duration "PnDTnHnMnS" (a number of days: duracion set).
// Fractions of a second are kept to the millisecond, rounded.
bool SerieIso(std::string_view texto, bool sistema1904, double& serie, bool& duracion);
// dd/MM/yyyy (yyyy-MM-dd when iso), with the time when there is one; the time alone for a
// time-only value. The time is shown to the second, rounded as Excel shows it.
QString TextoFecha(const QDate& fecha, const QTime& hora, bool soloHora, bool iso = false);

// A name or value from a workbook as a message shows it: at most 60 characters, the rest
// cut and marked "…", so a hostile cell cannot flood the message box.
QString ParaMensaje(const QString& texto);
QString ParaMensaje(std::string_view utf8);

// Undoes the _xHHHH_ escapes Office writes for characters XML cannot carry.
QString QuitarEscapes(const QString& texto);

// Whether a number format shows dates or times: the built-in ids, or a code whose first
// section holds a date or time letter outside quotes and brackets. Elapsed-time codes
// ([h]:mm:ss, [mm]:ss, [hh]...) are not: they show a number of days, not a moment.
bool EsFormatoFecha(int id, const QString& codigo);
bool EsFormatoFechaIncorporado(int id);

} // namespace ValoresExcel
