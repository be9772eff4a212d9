#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// importar voluntarias, exportar voluntarias.
void AgregarOrdenesVoluntarias(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
