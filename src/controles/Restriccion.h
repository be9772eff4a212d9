#pragma once

#include <QString>
#include <functional>

class QWidget;

// A control the one acting may not use: while motivo gives a text, the control stays
// disabled whatever its window does, with that text as its tip; when motivo gives nothing,
// the control gets back the state its window gave it and its own tip. motivo is asked when
// the control is restricted, each time it is shown and whenever its window enables it.
void Restringir(QWidget* control, std::function<QString()> motivo);
