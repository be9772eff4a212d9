#include "extemporaneas/UBuscarBimExt.h"

TFBuscarBimestreExt::TFBuscarBimestreExt(QWidget* padre)
    : TFBuscarPeriodo(QStringLiteral("BimestresExt"),
                      QStringLiteral("Buscar Bimestre de pago Extemporaneo"), padre)
{
    setObjectName(QStringLiteral("FBuscarBimestreExt"));
}
