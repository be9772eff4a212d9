#pragma once

#include "caminos/TFElegirHojaBase.h"

// Sheet chooser of the terminations window: "Cargar" loads the chosen sheet's dates and
// reasons into the employees it names and chooses them.
class TFElegirBaja : public TFElegirHojaBase
{
    Q_OBJECT
public:
    explicit TFElegirBaja(QWidget* padre = nullptr);

protected:
    Importacion Importador() override;
};
