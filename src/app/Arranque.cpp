/*
 * Builds the application object, the data module and the windows, runs the event loop, then
 * destroys the windows and the module and returns the loop's exit code. Terminar raises a flag
 * that stays up until ReiniciarTerminacion lowers it; in test mode the flag is its whole effect.
 */
#include "app/Arranque.h"

#include "app/TAplicacion.h"
#include "app/Udm.h"
#include "app/Ulogin.h"
#include "catalogos/UAcerca.h"
#include "catalogos/UBuscarEmp.h"
#include "catalogos/UEncabezado.h"
#include "catalogos/UPrincipal.h"
#include "catalogos/Uusuarios.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UBuscarBim.h"
#include "voluntarias/UElegirHoja.h"

#include <QCoreApplication>

namespace
{
bool g_terminando = false;
bool g_prueba = false;
} // namespace

void Arranque::CrearVentanas()
{
    // The sign-in window opens the store, so everything that reads it comes after.
    new Tdm();
    Form1 = new TForm1();
    FPrincipal = new TFPrincipal();
    FBuscarBim = new TFBuscarBim();
    FElegirHoja = new TFElegirHoja();
    FBuscarEmp = new TFBuscarEmp();
    FAcerca = new TFAcerca();
    FEncabezado = new TFEncabezado();
    FUsuarios = new TFUsuarios();
    FBimestre = new TFBimestre();
}

void Arranque::DestruirVentanas()
{
    // Reverse order of creation: the data module, made first, goes last, after the windows that
    // may use it.
    delete FBimestre;
    delete FUsuarios;
    delete FEncabezado;
    delete FAcerca;
    delete FBuscarEmp;
    delete FElegirHoja;
    delete FBuscarBim;
    delete FPrincipal;
    delete Form1;
    delete dm;
}

void Arranque::Terminar()
{
    g_terminando = true;
    // exit() only asks the loop to return; the caller of Terminar goes on running, and can consult
    // Terminando.
    if (!g_prueba) QCoreApplication::exit(0);
}

void Arranque::ModoPrueba(bool activo)
{
    g_prueba = activo;
}

bool Arranque::Terminando()
{
    return g_terminando;
}

void Arranque::ReiniciarTerminacion()
{
    g_terminando = false;
}

int Arranque::Ejecutar(int argc, char* argv[])
{
    TAplicacion app(argc, argv);
    // Hidden windows must not end the program; only the explicit ends do.
    app.setQuitOnLastWindowClosed(false);
    TAplicacion::AplicarTemaClaro();
    CrearVentanas();
    Form1->show();
    const int codigo = app.exec();
    DestruirVentanas();
    return codigo;
}
