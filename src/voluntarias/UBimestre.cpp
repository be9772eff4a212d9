#include "voluntarias/UBimestre.h"

#include "app/Udm.h"
#include "caminos/CrearArchivo.h"
#include "caminos/RevisionLayout.h"
#include "controles/Manejador.h"
#include "controles/TDBGrid.h"
#include "voluntarias/AportacionesVoluntarias.h"

#include <QDateEdit>
#include <QPushButton>

TFBimestre::TFBimestre(TFBuscarPeriodo* busqueda, QWidget* padre)
    : TFPeriodo({QStringLiteral("Bimestres"),
                 QStringLiteral("EmpleadosBim"),
                 QStringLiteral("TBimestres"),
                 2013,
                 {{QStringLiteral("Ahorro_ST"), QStringLiteral("Total")}}},
                busqueda, padre)
{
    setObjectName(QStringLiteral("FBimestre"));
    setWindowTitle(QStringLiteral("Aportaciones Voluntarias"));
    BitBtn4 =
        BotonMedio("BitBtn4", QStringLiteral("Crear Ap. Voluntarias"), QStyle::SP_DialogSaveButton);
    PonerBotonArchivo(BitBtn4);
    DBGrid1->Enlazar(DSNodos,
                     {{QStringLiteral("NumEmp"), QStringLiteral("Número de Empleado"), 160},
                      {QStringLiteral("Ahorro_ST"), QStringLiteral("Aportación Voluntaria"), 160}});
    ConectarManejador(BitBtn4, &QPushButton::clicked, this, &TFBimestre::BitBtn4Click);
}

void TFBimestre::BitBtn4Click()
{
    if (!FilasParaArchivo()) return;
    const qint64 periodo = PeriodoActual();
    const QDate fecha = FechaEm->date();
    PedidoArchivo pedido;
    pedido.nombre = NombreArchivo(QStringLiteral("voluntarias"));
    pedido.registro = AportacionesVoluntarias::Registro(periodo, fecha);
    pedido.escribir = [periodo, fecha](EscritorAnsi& salida, const AvisoProgreso& aviso) {
        return AportacionesVoluntarias::CrearArchivo(*dm->Conector, periodo, fecha, salida, aviso);
    };
    pedido.revisar = [periodo](TotalesLayout& contenido) {
        return AportacionesVoluntarias::Revisar(*dm->Conector, periodo, &contenido);
    };
    pedido.comparar = [periodo] {
        return AportacionesVoluntarias::Comparar(*dm->Conector, periodo);
    };
    CrearArchivoLayout(this, pedido);
}
