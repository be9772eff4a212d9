#include "anexo/UElegirArch.h"

#include "anexo/DatosSiri.h"
#include "app/Udm.h"
#include "controles/Boton.h"

#include <QHBoxLayout>
#include <QPushButton>

TFElegirArch::TFElegirArch(QWidget* padre)
    : TFElegirHojaBase(QStringLiteral("Elegir hoja"), false, padre)
{
    setObjectName(QStringLiteral("FElegirArch"));
    MensajeFinal = QStringLiteral("Importación terminada");
    BitBtn2 =
        CrearBoton(this, "BitBtn2", QStringLiteral("&Cancelar"), QStyle::SP_DialogCancelButton);
    Botones->addWidget(BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
    resize(499, 338);
}

TFElegirArch::Importacion TFElegirArch::Importador()
{
    return [](HojaExcel& hoja, const auto& faltante, const AvisoProgreso& aviso,
              const OpcionesCarga& opciones) {
        return DatosSiri::Importar(*dm->Conector, hoja, faltante, aviso, opciones);
    };
}
