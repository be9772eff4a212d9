#pragma once

#include "app/RegistroArchivos.h"
#include "base/Progreso.h"
#include "caminos/Cargas.h"
#include "caminos/TotalesLayout.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

struct Hallazgo;
class EscritorAnsi;
class HojaExcel;
class Sentencia;
class TablaCampos;
class TConexion;

// Terminations: loading the dates and reasons from a sheet into the employees, and the
// terminations layout file of the chosen employees. Shared by the window and the
// command-line tool.
class Bajas
{
public:
    // Columns of the sheet by position: CURP (text as in the cell), date, reason (whole
    // number, rounded). The employee the CURP names is chosen and gets the date and the
    // reason; an empty date cell stores no date, an empty reason 0. A CURP that names no one
    // goes to faltante alone. Employees are saved as the load goes: a cell that does not
    // convert stops it and keeps those saved before.
    // With opciones.simular nothing is written; the summary tells what was or would be.
    static ResumenCarga Importar(TConexion& base, HojaExcel& hoja,
                                 const std::function<void(const QString&)>& faltante,
                                 const AvisoProgreso& progreso = {},
                                 const OpcionesCarga& opciones = {});

    // Rows of siri whose Elegido is set.
    static qint64 ContarElegidos(TConexion& base);
    // The chosen employees in file order, as the file reads them.
    static Sentencia Elegidos(TConexion& base);
    // The header (count of the chosen, the date, header values as stored now), then one
    // "B" record per chosen employee in the store's order, all from one read. Nobody
    // chosen gives the header alone.
    // Returns what the file held.
    static ResumenArchivo CrearArchivo(TConexion& base, const QDate& fecha, EscritorAnsi& salida,
                                       const AvisoProgreso& progreso = {});
    // The file as the register of files names it: its kind and the options as valtiner-cli
    // takes them.
    static ArchivoEnviado Registro(const QDate& fecha);
    // What the clearing house may reject in the file CrearArchivo writes, in file order;
    // the same read and rows as the file.
    // contenido, when given, gets what the file will hold, with every record.
    static QVector<Hallazgo> Revisar(TConexion& base, TotalesLayout* contenido = nullptr);
    // The fields of the "B" record, from the columns of Elegidos; a date without a value is
    // written as the zero date.
    static TablaCampos Campos();
};
