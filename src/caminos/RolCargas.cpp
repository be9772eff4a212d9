#include "caminos/RolCargas.h"

#include "app/Sesion.h"

#include <QWidget>

void ReflejarRolCargas(QWidget* control, const QString& que)
{
    const Sesion::Rol rol = Sesion::RolActual();
    const bool puede = rol == Sesion::Rol::Administrador || rol == Sesion::Rol::Capturista;
    control->setEnabled(puede);
    control->setToolTip(
        puede ? QString()
              : QStringLiteral("Su rol (%1) no permite %2.").arg(Sesion::NombreRol(rol), que));
}
