#include "layout/ImportarHoja.h"

#include "plataforma/GrupoEscritura.h"
#include "plataforma/xlsx/HojaExcel.h"

void RecorrerHoja(TConexion& base, HojaExcel& hoja, const AvisoProgreso& progreso,
                  const std::function<bool()>& fila)
{
    MedidorProgreso medidor(progreso);
    GrupoEscritura grupo(base);
    while (hoja.Siguiente()) {
        medidor.Avanzar(hoja.FilasLeidas(), hoja.FilasEstimadas());
        if (fila()) grupo.Fila();
    }
    grupo.Terminar();
}
