#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// cargas, deshacer carga ID: the load register.
void AgregarOrdenesCargas(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
