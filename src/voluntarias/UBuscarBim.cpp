/*
 * Binds the shared period search to the Bimestres table.
 */
#include "voluntarias/UBuscarBim.h"

TFBuscarBim::TFBuscarBim(QWidget* padre)
    : TFBuscarPeriodo(QStringLiteral("Bimestres"), QStringLiteral("Buscar Bimestres"), padre)
{
    setObjectName(QStringLiteral("FBuscarBim"));
}
