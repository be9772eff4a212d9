#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// version, respaldar DESTINO, restaurar ORIGEN.
void AgregarOrdenesVersion(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
