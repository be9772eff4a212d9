#include "voluntarias/UElegirHoja.h"

#include "app/Udm.h"
#include "layout/ConexionLibro.h"
#include "plataforma/Mensajes.h"
#include "plataforma/Ocupado.h"
#include "plataforma/xlsx/HojaExcel.h"
#include "voluntarias/AportacionesVoluntarias.h"
#include "voluntarias/UBimestre.h"

TFElegirHoja* FElegirHoja = nullptr;

TFElegirHoja::TFElegirHoja(QWidget* padre)
    : TFElegirHojaBase(QStringLiteral("Elegir hoja de Excel"), true, padre)
{
    setObjectName(QStringLiteral("FElegirHoja"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TFElegirHoja::BitBtn1Click()
{
    // A period must be saved before rows can point to it.
    const qint64 periodo = FBimestre->PeriodoActual();
    if (periodo == 0) {
        Mensajes::MostrarError(AportacionesVoluntarias::kSinPeriodo, this);
        return;
    }
    Mensajes::Intentar(
        [this, periodo] {
            auto hoja = FBimestre->ADOConnection1->AbrirHoja(Hoja());
            Ocupado ocupado(this, QStringLiteral("Cargando la hoja..."));
            try {
                AportacionesVoluntarias::Importar(
                    *dm->Conector, periodo, *hoja,
                    [this](const QString& linea) { AgregarLinea(linea); }, ocupado.Aviso());
            } catch (...) {
                // The rows saved before the failure are shown with it.
                ocupado.Terminar();
                FBimestre->RefrescarNodos();
                throw;
            }
            ocupado.Terminar();
            FBimestre->RefrescarNodos();
        },
        this);
}
