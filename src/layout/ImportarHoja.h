#pragma once

#include "plataforma/Progreso.h"

#include <functional>

class HojaExcel;
class TConexion;

// The loop every import shares: each data row of the sheet in order, with progress. fila
// handles the current row and tells whether it wrote to the store; writes are committed in
// short groups, and what was written before a failure stays.
void RecorrerHoja(TConexion& base, HojaExcel& hoja, const AvisoProgreso& progreso,
                  const std::function<bool()>& fila);
