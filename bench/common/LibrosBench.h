#pragma once

#include <QString>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

// The benchmarks' workbooks, written as Excel writes them: every text goes to the shared
// strings (no constant-memory mode, which writes inline strings). Each is built once and kept
// in the temporary folder under a name of its own.
// llenar writes the sheets; the path of the finished workbook, empty if it could not be written.
// Without compartidas the texts are written inline, in constant-memory mode.
QString LibroUnaVez(const QString& nombre, const std::function<void(lxw_workbook*)>& llenar,
                    bool compartidas = true);

// The rows 0..n-1 in the order a sheet lists them: as they are, or shuffled with a fixed seed,
// as a real sheet sorted by CURP or by name lists the store's employees.
std::vector<int> OrdenFilas(int n, bool barajado);
