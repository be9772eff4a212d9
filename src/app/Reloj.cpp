/*
 * Gives the current time, from the system's clock unless FijarPrueba has put another function in
 * its place.
 */
#include "app/Reloj.h"

namespace
{
std::function<QDateTime()>& Prueba()
{
    static std::function<QDateTime()> reloj;
    return reloj;
}
} // namespace

QDateTime Reloj::Ahora()
{
    return Prueba() ? Prueba()() : QDateTime::currentDateTime();
}

void Reloj::FijarPrueba(std::function<QDateTime()> reloj)
{
    Prueba() = std::move(reloj);
}
