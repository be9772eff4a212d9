#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// libro: a workbook's sheets, or one sheet, as the imports read them.
void AgregarOrdenesLibro(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
