#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// archivos (the register of the layout files written), comparar voluntarias, comparar
// extemporaneas (a period beside the previous one).
void AgregarOrdenesArchivos(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
