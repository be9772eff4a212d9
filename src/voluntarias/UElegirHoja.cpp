#include "voluntarias/UElegirHoja.h"

#include "app/Periodos.h"
#include "app/Udm.h"
#include "plataforma/Mensajes.h"
#include "voluntarias/AportacionesVoluntarias.h"

TFElegirHoja::TFElegirHoja(QWidget* padre)
    : TFElegirHojaBase(QStringLiteral("Elegir hoja de Excel"), true, padre)
{
    setObjectName(QStringLiteral("FElegirHoja"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TFElegirHoja::BitBtn1Click()
{
    // A period must be saved before rows can point to it.
    const qint64 periodo = Periodo ? Periodo() : 0;
    if (periodo == 0) {
        Mensajes::MostrarError(Periodos::kSinPeriodo, this);
        return;
    }
    Cargar([periodo](HojaExcel& hoja, const auto& faltante, const AvisoProgreso& aviso) {
        AportacionesVoluntarias::Importar(*dm->Conector, periodo, hoja, faltante, aviso);
    });
}
