#pragma once

#include "caminos/TFElegirHojaBase.h"

// Sheet chooser of the voluntary contributions window: "Cargar" loads the chosen sheet
// into the window's current period.
class TFElegirHoja : public TFElegirHojaBase
{
    Q_OBJECT
public:
    explicit TFElegirHoja(QWidget* padre = nullptr);

protected:
    Importacion Importador() override;
};
