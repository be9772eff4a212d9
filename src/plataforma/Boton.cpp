#include "plataforma/Boton.h"

#include <QPushButton>

QPushButton* CrearBoton(QWidget* padre, const char* nombre, const QString& texto,
                        QStyle::StandardPixmap icono, bool porOmision)
{
    auto* b = new QPushButton(padre->style()->standardIcon(icono), texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoDefault(porOmision);
    b->setDefault(porOmision);
    return b;
}
