#pragma once

#include <functional>

// Opens the voluntary contributions window from the hub's button, runs pasos inside it and
// closes it. False when the steps never ran or a check inside failed.
bool EnVentanaVoluntarias(const std::function<void()>& pasos);
