#pragma once

#include "base/Progreso.h"
#include "caminos/Cargas.h"

#include <QString>
#include <functional>

class HojaExcel;
class TConexion;

// The employees' personal and payroll data from a SIRI sheet. Shared by the window and
// the command-line tool.
class DatosSiri
{
public:
    // Updates each employee a row's Curp names (the CURP rule: Curp or Curp_2, the first
    // employee) with the row's 22 values; the columns are found by their titles, in any
    // order and case, and others are ignored. A row that names nobody goes to faltante as
    // "Nombres Apaterno". A missing column stops the run before anything is written; a cell
    // that does not convert stops it naming sheet, row and column, keeping the rows before.
    // With opciones.simular nothing is written; the summary tells what was or would be.
    static ResumenCarga Importar(TConexion& base, HojaExcel& hoja,
                                 const std::function<void(const QString&)>& faltante,
                                 const AvisoProgreso& progreso = {},
                                 const OpcionesCarga& opciones = {});
};
