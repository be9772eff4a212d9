#pragma once

// Start-up of the desktop program: theme, data module, every window once, message loop.
class Arranque {
public:
    static int Ejecutar(int argc, char* argv[]);
};
