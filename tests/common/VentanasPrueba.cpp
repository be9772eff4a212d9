#include "VentanasPrueba.h"

#include "app/Uconexion.h"
#include "controles/Dialogos.h"
#include "controles/Escritorio.h"
#include "controles/Mensajes.h"
#include "programa/Arranque.h"

VentanasPrueba::VentanasPrueba(const std::function<void(AlmacenPrueba&)>& antes,
                               const QString& motor)
    : AlmacenPrueba(motor)
{
    Mensajes::ModoPrueba(true);
    Dialogos::ModoPrueba(true);
    Escritorio::ModoPrueba(true);
    Arranque::ModoPrueba(true);
    if (antes) antes(*this);
    FijarCarpetaPrograma(Carpeta());
    Arranque::CrearVentanas();
    Mensajes::LimpiarHistorial();
}

VentanasPrueba::~VentanasPrueba()
{
    Arranque::DestruirVentanas();
    FijarCarpetaPrograma(QString());
}
