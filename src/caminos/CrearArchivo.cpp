#include "caminos/CrearArchivo.h"

#include "app/Roles.h"
#include "app/Udm.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "caminos/ArchivoLayout.h"
#include "caminos/URevision.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/Ocupado.h"

#include <optional>

void CrearArchivoLayout(QWidget* ventana, const PedidoArchivo& pedido)
{
    TConexion& base = *dm->Conector;
    // A role that may only check the file runs the check (the review shows why it ends
    // there) and is asked nothing about an earlier file.
    const QString impedimento = Roles::SinCaptura(Roles::kEscribirArchivo);
    if (impedimento.isEmpty())
        if (const std::optional<ArchivoEnviado> anterior =
                ArchivoLayout::Anterior(base, pedido.registro))
            if (!Mensajes::Confirmar(RegistroArchivos::TextoAnterior(*anterior) +
                                         QStringLiteral(" ¿Desea escribir otro?"),
                                     ventana))
                return;
    if (pedido.revisar) {
        QVector<Hallazgo> hallazgos;
        TotalesLayout contenido;
        std::optional<ComparacionPeriodos> comparacion;
        bool revisado = false;
        try {
            Ocupado ocupado(ventana, QStringLiteral("Revisando el archivo..."));
            hallazgos = pedido.revisar(contenido);
            if (pedido.comparar) comparacion = pedido.comparar();
            revisado = true;
            ocupado.Terminar();
        } catch (const ErrorOperacion&) {
            // The writing meets the same fault and reports it.
        }
        if (revisado && !TFRevision::Confirmar(hallazgos, ventana, pedido.nombre, &contenido,
                                               comparacion ? &*comparacion : nullptr))
            return;
    }
    // A role that may only check the file hears so before the save dialog.
    if (!impedimento.isEmpty()) {
        Mensajes::MostrarError(impedimento, ventana);
        return;
    }
    const QString ruta = Dialogos::GuardarArchivo(QStringLiteral("layouts"), pedido.nombre,
                                                  QStringLiteral("Archivo de texto|*.txt"),
                                                  QStringLiteral("txt"), ventana);
    if (ruta.isEmpty()) return;
    Mensajes::Intentar(
        [&] {
            Ocupado ocupado(ventana, QStringLiteral("Creando el archivo..."));
            ArchivoLayout::Escribir(base, ruta, pedido.registro, [&](EscritorAnsi& salida) {
                return pedido.escribir(salida, ocupado.Aviso());
            });
            ocupado.Terminar();
            Mensajes::MostrarInformacion(QStringLiteral("Conversión terminada"), ventana);
        },
        ventana);
}
