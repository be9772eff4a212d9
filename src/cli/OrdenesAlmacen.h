#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// crear-base, usuario, periodo voluntarias|extemporaneas.
void AgregarOrdenesAlmacen(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
