#include "bajas/UElegirBaja.h"

#include "app/Udm.h"
#include "bajas/Bajas.h"

TFElegirBaja::TFElegirBaja(QWidget* padre)
    : TFElegirHojaBase(QStringLiteral("Elegir Hoja"), true, padre)
{
    setObjectName(QStringLiteral("FElegirBaja"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TFElegirBaja::BitBtn1Click()
{
    Cargar(
        [](HojaExcel& hoja, const auto& faltante, const AvisoProgreso& aviso) {
            Bajas::Importar(*dm->Conector, hoja, faltante, aviso);
        },
        QStringLiteral("Importación terminada"));
}
