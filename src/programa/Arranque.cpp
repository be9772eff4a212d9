#include "programa/Arranque.h"

#include "almacen/TConexion.h"
#include "anexo/UCargarCurp.h"
#include "anexo/UElegirArch.h"
#include "anexo/UImportarSiri.h"
#include "app/Terminacion.h"
#include "app/Udm.h"
#include "bajas/UBajas.h"
#include "bajas/UElegirBaja.h"
#include "base/Temporales.h"
#include "caminos/UCargas.h"
#include "caminos/URevision.h"
#include "catalogos/UAcerca.h"
#include "catalogos/UArchivos.h"
#include "catalogos/UBitacora.h"
#include "catalogos/UBuscarEmp.h"
#include "catalogos/UEncabezado.h"
#include "catalogos/UPrincipal.h"
#include "catalogos/URespaldos.h"
#include "catalogos/Ulogin.h"
#include "catalogos/Uusuarios.h"
#include "controles/Ayuda.h"
#include "controles/Dialogos.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "datos/TTable.h"
#include "extemporaneas/UBuscarBimExt.h"
#include "extemporaneas/UElegirHojaExt.h"
#include "extemporaneas/UExtempo.h"
#include "programa/TAplicacion.h"
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UBuscarBim.h"
#include "voluntarias/UElegirHoja.h"

#include <QAction>
#include <QApplication>

TForm1* Form1 = nullptr;
TFPrincipal* FPrincipal = nullptr;
TFBuscarBim* FBuscarBim = nullptr;
TFElegirHoja* FElegirHoja = nullptr;
TFBuscarEmp* FBuscarEmp = nullptr;
TFAcerca* FAcerca = nullptr;
TFEncabezado* FEncabezado = nullptr;
TFUsuarios* FUsuarios = nullptr;
TFBimestre* FBimestre = nullptr;
TExtemporaneos* FExtemporaneos = nullptr;
TFElegirHojaExt* FElegirHojaExt = nullptr;
TFBuscarBimestreExt* FBuscarBimestreExt = nullptr;
TFBajas* FBajas = nullptr;
TFElegirBaja* FElegirBaja = nullptr;
TFImportarSIRI* FImportarSIRI = nullptr;
TFElegirArch* FElegirArch = nullptr;
TFCargarCurp* FCargarCurp = nullptr;
TFArchivos* FArchivos = nullptr;
TFBitacora* FBitacora = nullptr;
TFRespaldos* FRespaldos = nullptr;
TFCargas* FCargas = nullptr;

namespace
{

// The hub's button for a catalogue: the table is read again, so the window shows the
// store's current rows (an edit left open there is dropped), then the window is shown.
// A table that does not open shows its error over the hub.
void AbrirCatalogo(TTable* tabla, QDialog* ventana)
{
    tabla->Close();
    tabla->Open();
    ventana->exec();
}

void Conectar()
{
    ConectarManejador(Form1, &TForm1::Entro, FPrincipal, [] {
        // The employee's boxes are read-only for a role that may not change them.
        Mensajes::Intentar([] { FPrincipal->TEmpleados->Refresh(); }, FPrincipal);
        FPrincipal->setWindowTitle(
            QStringLiteral("Bienvenido al sistema de administración de datos de Valtiner"));
        FPrincipal->show();
    });
    FPrincipal->FijarBusqueda(FBuscarEmp);
    FBimestre->FijarElegirHoja(FElegirHoja);
    ConectarManejador(FPrincipal, &TFPrincipal::BitBtn2Click, FBimestre, &TFPeriodo::Abrir);
    FExtemporaneos->FijarElegirHoja(FElegirHojaExt);
    FExtemporaneos->BuscarEmpleado = [] { return FBuscarEmp->Elegir(QStringLiteral("NumEmp")); };
    ConectarManejador(FPrincipal, &TFPrincipal::BitBtn7Click, FExtemporaneos, &TFPeriodo::Abrir);
    FImportarSIRI->FijarVentanas(FElegirArch, FCargarCurp);
    ConectarManejador(FPrincipal, &TFPrincipal::BitBtn8Click, FImportarSIRI,
                      &TFImportarSIRI::Abrir);
    ConectarManejador(
        FPrincipal, &TFPrincipal::BitBtn5Click, FEncabezado,
        [] { AbrirCatalogo(FEncabezado->TEncabezado, FEncabezado); }, FPrincipal);
    ConectarManejador(
        FPrincipal, &TFPrincipal::BitBtn6Click, FUsuarios,
        [] { AbrirCatalogo(FUsuarios->Tusuarios, FUsuarios); }, FPrincipal);
    ConectarManejador(FPrincipal, &TFPrincipal::BitBtn4Click, FAcerca, [] { FAcerca->exec(); });
    FBajas->FijarElegirHoja(FElegirBaja);
    ConectarManejador(FPrincipal, &TFPrincipal::BitBtn9Click, FBajas, [] { FBajas->exec(); });
    ConectarManejador(
        FPrincipal->AgregarRegistro("AccionArchivos", QStringLiteral("Archivos generados...")),
        &QAction::triggered, FArchivos, [] { FArchivos->Abrir(); }, FPrincipal);
    ConectarManejador(
        FPrincipal->AgregarRegistro("AccionBitacora", QStringLiteral("Bitácora de cambios...")),
        &QAction::triggered, FBitacora, [] { FBitacora->Abrir(); }, FPrincipal);
    ConectarManejador(
        FPrincipal->AgregarRegistro("AccionRespaldos", QStringLiteral("Respaldos...")),
        &QAction::triggered, FRespaldos, &TFRespaldos::Abrir, FPrincipal);
    ConectarManejador(
        FPrincipal->AgregarRegistro("AccionCargas", QStringLiteral("Cargas...")),
        &QAction::triggered, FCargas, [] { FCargas->Abrir(); }, FPrincipal);
}

} // namespace

void Arranque::CrearVentanas()
{
    // A server that wants a password libpq cannot find asks the user.
    TConexion::FijarPedirClave([](const QString& direccion) {
        return Dialogos::PedirClave(direccion, QApplication::activeWindow());
    });
    // The sign-in window opens the store, so everything that reads it comes after.
    // F1 in every window opens the guide at that window's section.
    Ayuda::Instalar();
    new Tdm();
    Form1 = new TForm1();
    FPrincipal = new TFPrincipal();
    FBuscarBim = new TFBuscarBim();
    FElegirHoja = new TFElegirHoja();
    FBuscarEmp = new TFBuscarEmp();
    FAcerca = new TFAcerca();
    FEncabezado = new TFEncabezado();
    FUsuarios = new TFUsuarios();
    // The late payments window takes its period search when it is built.
    FBuscarBimestreExt = new TFBuscarBimestreExt();
    FExtemporaneos = new TExtemporaneos(FBuscarBimestreExt);
    FBimestre = new TFBimestre(FBuscarBim);
    FElegirHojaExt = new TFElegirHojaExt();
    FImportarSIRI = new TFImportarSIRI();
    FElegirArch = new TFElegirArch();
    FCargarCurp = new TFCargarCurp();
    FBajas = new TFBajas();
    FElegirBaja = new TFElegirBaja();
    FArchivos = new TFArchivos();
    FBitacora = new TFBitacora();
    FRespaldos = new TFRespaldos();
    FCargas = new TFCargas();
    Conectar();
}

void Arranque::DestruirVentanas()
{
    delete FArchivos;
    FArchivos = nullptr;
    delete FBitacora;
    FBitacora = nullptr;
    delete FRespaldos;
    delete FCargas;
    FCargas = nullptr;
    delete FElegirBaja;
    delete FBajas;
    delete FCargarCurp;
    delete FElegirArch;
    delete FImportarSIRI;
    delete FElegirHojaExt;
    delete FBimestre;
    delete FExtemporaneos;
    delete FBuscarBimestreExt;
    delete FUsuarios;
    delete FEncabezado;
    delete FAcerca;
    delete FBuscarEmp;
    delete FElegirHoja;
    delete FBuscarBim;
    delete FPrincipal;
    delete Form1;
    delete dm;
    FRespaldos = nullptr;
    FElegirBaja = nullptr;
    FBajas = nullptr;
    FElegirHojaExt = nullptr;
    FCargarCurp = nullptr;
    FElegirArch = nullptr;
    FImportarSIRI = nullptr;
    FBimestre = nullptr;
    FExtemporaneos = nullptr;
    FBuscarBimestreExt = nullptr;
    FUsuarios = nullptr;
    FEncabezado = nullptr;
    FAcerca = nullptr;
    FBuscarEmp = nullptr;
    FElegirHoja = nullptr;
    FBuscarBim = nullptr;
    FPrincipal = nullptr;
    Form1 = nullptr;
}

void Arranque::Terminar()
{
    Terminacion::Terminar();
}

void Arranque::ModoPrueba(bool activo)
{
    Terminacion::ModoPrueba(activo);
    TFRevision::ModoPrueba(activo);
}

bool Arranque::Terminando()
{
    return Terminacion::Terminando();
}

void Arranque::ReiniciarTerminacion()
{
    Terminacion::Reiniciar();
}

int Arranque::Ejecutar(int argc, char* argv[])
{
    TAplicacion app(argc, argv);
    // A layout file half written when the session ends leaves nothing behind.
    Temporales::LimpiarAlDetener();
    // Hidden windows must not end the program; only the explicit ends do.
    app.setQuitOnLastWindowClosed(false);
    TAplicacion::AplicarTemaClaro();
    CrearVentanas();
    Form1->show();
    const int codigo = app.exec();
    DestruirVentanas();
    return codigo;
}
