#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// copiar --a DESTINO.
void AgregarOrdenesCopia(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
