#pragma once

#include <QDateTime>
#include <functional>

// The time of the store's copies and backups (their names, what is kept); tests set their own.
namespace Reloj
{
QDateTime Ahora();
// An empty function gives back the system's clock.
void FijarPrueba(std::function<QDateTime()> reloj);
} // namespace Reloj
