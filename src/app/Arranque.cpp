#include "app/Arranque.h"

#include "app/TAplicacion.h"
#include "app/Udm.h"

int Arranque::Ejecutar(int argc, char* argv[])
{
    TAplicacion app(argc, argv);
    TAplicacion::AplicarTemaClaro();
    Tdm datos;
    return 0;
}
