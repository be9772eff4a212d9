#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// The employee data import, the selection for export and the Annex A file.
void AgregarOrdenesAnexo(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
