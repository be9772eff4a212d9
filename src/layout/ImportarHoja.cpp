#include "layout/ImportarHoja.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/GrupoEscritura.h"
#include "plataforma/xlsx/HojaExcel.h"

namespace
{

QString Guardadas(const ConteoGuardadas& conteo, qint64 antes, qint64 escritas, int ultimaFila)
{
    qint64 guardadas = 0;
    try {
        guardadas = conteo.contar() - antes;
    } catch (const ErrorOperacion&) {
        return QStringLiteral("\nNo se pudo saber cuántas ") + conteo.nombre +
               QStringLiteral(" quedaron guardadas.");
    }
    if (guardadas <= 0) return QString();
    if (guardadas != escritas)
        return QStringLiteral("\nQuedaron guardadas las primeras %1 %2 del libro.")
            .arg(guardadas)
            .arg(conteo.nombre);
    return QStringLiteral("\nQuedaron guardadas %1 %2, de las filas del libro hasta la %3.")
        .arg(guardadas)
        .arg(conteo.nombre)
        .arg(ultimaFila);
}

} // namespace

void RecorrerHoja(TConexion& base, HojaExcel& hoja, const AvisoProgreso& progreso,
                  const std::function<bool()>& fila, const ConteoGuardadas& conteo)
{
    MedidorProgreso medidor(progreso);
    const qint64 antes = conteo.contar ? conteo.contar() : 0;
    qint64 escritas = 0;
    int ultimaFila = 0;
    try {
        GrupoEscritura grupo(base);
        // The store's work per row is the larger part: the sheet is parsed meanwhile.
        hoja.AnalizarAdelantado();
        while (hoja.Siguiente()) {
            medidor.Avanzar(hoja.FilasLeidas(), hoja.FilasEstimadas());
            if (!fila()) continue;
            ++escritas;
            ultimaFila = hoja.FilaActual();
            grupo.Fila();
        }
        grupo.Terminar();
    } catch (const ErrorOperacion& e) {
        if (!conteo.contar) throw;
        throw ErrorOperacion(e.Mensaje() + Guardadas(conteo, antes, escritas, ultimaFila));
    }
}
