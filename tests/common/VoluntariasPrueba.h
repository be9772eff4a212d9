#pragma once

#include <functional>

class QObject;

// Opens the voluntary contributions window from the hub's button, runs pasos inside it and
// closes it. False when the steps never ran.
bool EnVentanaVoluntarias(QObject* contexto, const std::function<void()>& pasos);
