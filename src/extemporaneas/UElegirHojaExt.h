#pragma once

#include "caminos/TFElegirHojaBase.h"

class QCheckBox;

// Sheet chooser of the late payments window: "Cargar" loads the chosen sheet into the
// window's current period, with the housing column when "Incluir vivienda" is ticked.
class TFElegirHojaExt : public TFElegirHojaBase
{
    Q_OBJECT
public:
    explicit TFElegirHojaExt(QWidget* padre = nullptr);

    QCheckBox* CBViviendaE; // Incluir vivienda
    QPushButton* BitBtn2;   // &Salir

protected:
    Importacion Importador() override;
};
