#include "voluntarias/UElegirHoja.h"

#include "app/Udm.h"
#include "voluntarias/AportacionesVoluntarias.h"

TFElegirHoja::TFElegirHoja(QWidget* padre)
    : TFElegirHojaBase(QStringLiteral("Elegir hoja de Excel"), true, padre)
{
    setObjectName(QStringLiteral("FElegirHoja"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

TFElegirHoja::Importacion TFElegirHoja::Importador()
{
    const qint64 periodo = PeriodoParaCargar();
    if (periodo == 0) return {};
    return [periodo](HojaExcel& hoja, const auto& faltante, const AvisoProgreso& aviso,
                     const OpcionesCarga& opciones) {
        return AportacionesVoluntarias::Importar(*dm->Conector, periodo, hoja, faltante, aviso,
                                                 opciones);
    };
}
