#pragma once

#include <QString>

class QWidget;

// Loads and their undo are for administrador and capturista: the core routines check it
// (Sesion::Exigir), the windows mirror it. For another role the control is off and its
// tooltip says why, in the core's words ("Su rol (consulta) no permite deshacer una carga.");
// for these two it is on, without the tooltip.
void ReflejarRolCargas(QWidget* control, const QString& que);
