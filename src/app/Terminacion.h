#pragma once

// The end of the program, asked for by the sign-in window or the hub: the message loop
// ends at once, without asking any window.
class Terminacion
{
public:
    static void Terminar();
    static bool Terminando();
    // Tests: Terminar() only records the request, so later modal loops still run.
    static void ModoPrueba(bool activo);
    static void Reiniciar();
};
