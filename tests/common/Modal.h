#pragma once

#include <functional>

// Runs pasos inside the modal window that disparar opens (a click on a button, usually),
// then closes every modal window it left open above the one shown before (so it nests), also when a check inside pasos failed, so a
// failing test never hangs. True when pasos ran to its end without a failed check.
bool EnModal(const std::function<void()>& disparar, const std::function<void()>& pasos);
