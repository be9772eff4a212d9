#pragma once

class TConexion;

// A small set of fictional employees, periods, amounts and header values, so that a
// newcomer can try every window.
class DatosDemo
{
public:
    static void Cargar(TConexion& base);
};
