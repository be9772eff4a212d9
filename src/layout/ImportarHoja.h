#pragma once

#include "plataforma/Progreso.h"

#include <QString>
#include <functional>

class HojaExcel;
class TConexion;

// How a stopped import tells what it kept: the rows of its kind the store holds now
// (counted, since the group that failed may be gone) and their name ("aportaciones").
struct ConteoGuardadas {
    std::function<qint64()> contar;
    QString nombre;
};

// The loop every import shares: each data row of the sheet in order, with progress. fila
// handles the current row and tells whether it wrote to the store; writes are committed in
// short groups, and what was written before a failure stays. With a conteo, a failure's
// message ends saying how many rows stayed and up to which row of the sheet.
void RecorrerHoja(TConexion& base, HojaExcel& hoja, const AvisoProgreso& progreso,
                  const std::function<bool()>& fila, const ConteoGuardadas& conteo = {});
