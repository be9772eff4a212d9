#pragma once

#include <memory>
#include <vector>

class OrdenCli;

// bitacora [--desde AAAA-MM-DD]: the audit log, oldest first.
void AgregarOrdenesBitacora(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
