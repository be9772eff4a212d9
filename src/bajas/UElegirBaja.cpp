#include "bajas/UElegirBaja.h"

#include "app/Udm.h"
#include "bajas/Bajas.h"

TFElegirBaja::TFElegirBaja(QWidget* padre)
    : TFElegirHojaBase(QStringLiteral("Elegir Hoja"), true, padre)
{
    setObjectName(QStringLiteral("FElegirBaja"));
    MensajeFinal = QStringLiteral("Importación terminada");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

TFElegirBaja::Importacion TFElegirBaja::Importador()
{
    return [](HojaExcel& hoja, const auto& faltante, const AvisoProgreso& aviso,
              const OpcionesCarga& opciones) {
        return Bajas::Importar(*dm->Conector, hoja, faltante, aviso, opciones);
    };
}
