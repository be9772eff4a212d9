#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// importar bajas, exportar bajas.
void AgregarOrdenesBajas(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
