#include "extemporaneas/UElegirHojaExt.h"

#include "app/Udm.h"
#include "controles/Boton.h"
#include "extemporaneas/PagosExtemporaneos.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFElegirHojaExt::TFElegirHojaExt(QWidget* padre)
    : TFElegirHojaBase(QStringLiteral("Elegir Hoja de Excel"), true, padre)
{
    setObjectName(QStringLiteral("FElegirHojaExt"));
    MensajeFinal = QStringLiteral("Importación terminada");
    CBViviendaE = new QCheckBox(QStringLiteral("Incluir vivienda"), this);
    CBViviendaE->setObjectName(QStringLiteral("CBViviendaE"));
    Cuerpo->insertWidget(0, CBViviendaE);
    BitBtn2 = CrearBoton(this, "BitBtn2", QStringLiteral("&Salir"), QStyle::SP_DialogCloseButton);
    Botones->addWidget(BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

TFElegirHojaExt::Importacion TFElegirHojaExt::Importador()
{
    const qint64 periodo = PeriodoParaCargar();
    if (periodo == 0) return {};
    const bool vivienda = CBViviendaE->isChecked();
    return [periodo, vivienda](HojaExcel& hoja, const auto& faltante, const AvisoProgreso& aviso,
                               const OpcionesCarga& opciones) {
        return PagosExtemporaneos::Importar(*dm->Conector, periodo, hoja, vivienda, faltante, aviso,
                                            opciones);
    };
}
