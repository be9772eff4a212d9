#pragma once

#include "caminos/TFElegirHojaBase.h"

// Sheet chooser of the SIRI import: "Cargar" updates the employees from the chosen sheet;
// the rows that name nobody are listed. "&Cancelar" closes it.
class TFElegirArch : public TFElegirHojaBase
{
    Q_OBJECT
public:
    explicit TFElegirArch(QWidget* padre = nullptr);

    QPushButton* BitBtn2; // &Cancelar

protected:
    Importacion Importador() override;
};
