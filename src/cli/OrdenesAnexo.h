#pragma once

#include <memory>
#include <vector>

#include "anexo/AnexoA.h"
#include "cli/OrdenCli.h"

// An order over the Annex A file and its options: --incluir-bajas, --sin-vivienda,
// --solo-vivienda, --ahorro-solidario ID, --extemporanea ID (the date aside).
class OrdenOpcionesAnexo : public OrdenCli
{
public:
    using OrdenCli::OrdenCli;

protected:
    static void DefinirOpcionesAnexo(QCommandLineParser& p);
    static OpcionesAnexo LeerOpcionesAnexo(const QCommandLineParser& p);
};

// The employee data import, the selection for export and the Annex A file.
void AgregarOrdenesAnexo(std::vector<std::unique_ptr<OrdenCli>>& ordenes);
