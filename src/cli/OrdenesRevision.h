#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// revisar voluntarias, revisar extemporaneas, revisar anexo, revisar bajas.
void AgregarOrdenesRevision(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
