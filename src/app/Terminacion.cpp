/*
 * Keeps two process-wide flags: Terminar raises the first before it asks the event loop to end, so
 * close handlers can tell an ending program from a user's click.
 */
#include "app/Terminacion.h"

#include <QCoreApplication>

namespace
{
bool g_terminando = false;
bool g_prueba = false;
} // namespace

void Terminacion::Terminar()
{
    g_terminando = true;
    if (!g_prueba) QCoreApplication::exit(0);
}

bool Terminacion::Terminando()
{
    return g_terminando;
}

void Terminacion::ModoPrueba(bool activo)
{
    g_prueba = activo;
}

void Terminacion::Reiniciar()
{
    g_terminando = false;
}
