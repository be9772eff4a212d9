#include "layout/CrearArchivo.h"

#include "plataforma/Dialogos.h"
#include "plataforma/EscritorAnsi.h"
#include "plataforma/Mensajes.h"
#include "plataforma/Ocupado.h"

void CrearArchivoLayout(QWidget* ventana,
                        const std::function<void(EscritorAnsi&, const AvisoProgreso&)>& escribir)
{
    const QString ruta = Dialogos::GuardarArchivo(QStringLiteral("Archivo de texto|*.txt"),
                                                  QStringLiteral("txt"), ventana);
    if (ruta.isEmpty()) return;
    Mensajes::Intentar(
        [&] {
            Ocupado ocupado(ventana, QStringLiteral("Creando el archivo..."));
            EscritorAnsi salida(ruta);
            escribir(salida, ocupado.Aviso());
            salida.Cerrar();
            ocupado.Terminar();
            Mensajes::MostrarInformacion(QStringLiteral("Conversión terminada"), ventana);
        },
        ventana);
}
