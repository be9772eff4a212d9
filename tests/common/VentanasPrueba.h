#pragma once

#include "AlmacenPrueba.h"

#include <functional>

// A fresh store with every window of the program created on it, as at start-up, with
// message boxes, file dialogs and the program's end in test mode. antes runs on the store
// before the windows are created (the hub reads the employees when it is created).
// Destroying it destroys the windows first.
class VentanasPrueba : public AlmacenPrueba
{
public:
    explicit VentanasPrueba(const std::function<void(AlmacenPrueba&)>& antes = {},
                            const QString& motor = QLatin1String(kSqlite));
    ~VentanasPrueba();
};
