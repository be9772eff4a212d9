#include "caminos/CrearArchivo.h"

#include "app/Roles.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "caminos/URevision.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/Ocupado.h"

void CrearArchivoLayout(QWidget* ventana, const QString& nombre,
                        const std::function<void(EscritorAnsi&, const AvisoProgreso&)>& escribir,
                        const std::function<QVector<Hallazgo>()>& revisar)
{
    // A role that may not write files still runs the check: its findings, and why it ends
    // there.
    const QString impedimento = Roles::SinCaptura(Roles::kEscribirArchivo);
    if (!impedimento.isEmpty()) {
        if (!revisar) {
            Mensajes::MostrarError(impedimento, ventana);
            return;
        }
        QVector<Hallazgo> hallazgos;
        if (!Mensajes::Intentar(
                [&] {
                    Ocupado ocupado(ventana, QStringLiteral("Revisando el archivo..."));
                    hallazgos = revisar();
                    ocupado.Terminar();
                },
                ventana))
            return;
        if (hallazgos.isEmpty())
            Mensajes::MostrarInformacion(
                QStringLiteral("La revisión no encontró nada que corregir. ") + impedimento,
                ventana);
        else
            TFRevision::Confirmar(hallazgos, ventana, nombre);
        return;
    }
    if (revisar) {
        QVector<Hallazgo> hallazgos;
        try {
            Ocupado ocupado(ventana, QStringLiteral("Revisando el archivo..."));
            hallazgos = revisar();
            ocupado.Terminar();
        } catch (const ErrorOperacion&) {
            // The writing meets the same fault and reports it.
        }
        if (!hallazgos.isEmpty() && !TFRevision::Confirmar(hallazgos, ventana, nombre)) return;
    }
    const QString ruta = Dialogos::GuardarArchivo(QStringLiteral("layouts"), nombre,
                                                  QStringLiteral("Archivo de texto|*.txt"),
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
