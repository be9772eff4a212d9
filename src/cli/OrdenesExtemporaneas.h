#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// importar extemporaneas, exportar extemporaneas.
void AgregarOrdenesExtemporaneas(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
