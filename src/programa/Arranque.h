#pragma once

// Start-up of the desktop program: theme, data module, every window once, message loop.
class Arranque
{
public:
    static int Ejecutar(int argc, char* argv[]);
    // Creates the data module and every window once, in the program's fixed order, and
    // wires the windows together.
    static void CrearVentanas();
    static void DestruirVentanas();
    // Ends the program at once, without asking any window.
    static void Terminar();
    static bool Terminando();
    // Tests: Terminar() only records the request, so later modal loops still run.
    static void ModoPrueba(bool activo);
    static void ReiniciarTerminacion();
};
