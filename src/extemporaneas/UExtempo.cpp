#include "extemporaneas/UExtempo.h"

#include "app/Udm.h"
#include "caminos/CrearArchivo.h"
#include "caminos/RevisionLayout.h"
#include "controles/Manejador.h"
#include "controles/TDBGrid.h"
#include "datos/TTable.h"
#include "extemporaneas/PagosExtemporaneos.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>

TExtemporaneos::TExtemporaneos(TFBuscarPeriodo* busqueda, QWidget* padre)
    : TFPeriodo({QStringLiteral("BimestresExt"),
                 QStringLiteral("EmpleadosBimExt"),
                 QStringLiteral("TBimestresExt"),
                 2012,
                 {{QStringLiteral("SueldoBas"), QStringLiteral("Sueldo base")},
                  {QStringLiteral("PagosFijos"), QStringLiteral("Pagos fijos")},
                  {QStringLiteral("ImporteSol"), QStringLiteral("Importe solidario")},
                  {QStringLiteral("Vivienda"), QStringLiteral("Vivienda")}}},
                busqueda, padre)
{
    setObjectName(QStringLiteral("FExtemporaneos"));
    setWindowTitle(QStringLiteral("Extemporaneos"));
    // Read only by the file: they choose the amounts its records carry.
    CBVivienda = new QCheckBox(QStringLiteral("Vivienda"), this);
    CBVivienda->setObjectName(QStringLiteral("CBVivienda"));
    CBSoloViv = new QCheckBox(QStringLiteral("Solo vivienda"), this);
    CBSoloViv->setObjectName(QStringLiteral("CBSoloViv"));
    const int trasBotones = BandaSuperior->indexOf(btnBuscar) + 1;
    BandaSuperior->insertWidget(trasBotones, CBSoloViv);
    BandaSuperior->insertWidget(trasBotones, CBVivienda);

    BitBtn3 = BotonMedio("BitBtn3", QStringLiteral("Buscar"), QStyle::SP_FileDialogContentsView);
    BitBtn3->setEnabled(false);
    BandaMedia->insertWidget(BandaMedia->indexOf(BitBtn1) + 1, BitBtn3, 0, Qt::AlignBottom);
    BitBtn6 =
        BotonMedio("BitBtn6", QStringLiteral("Crear Extemporaneas"), QStyle::SP_DialogSaveButton);
    PonerBotonArchivo(BitBtn6);
    // Every column of the rows table under its field name.
    DBGrid1->Enlazar(DSNodos);
    ConectarManejador(BitBtn3, &QPushButton::clicked, this, &TExtemporaneos::BitBtn3Click);
    ConectarManejador(BitBtn6, &QPushButton::clicked, this, &TExtemporaneos::BitBtn6Click);
}

void TExtemporaneos::PeriodoEncontrado()
{
    BitBtn3->setEnabled(true);
}

void TExtemporaneos::ImportacionTerminada()
{
    BitBtn3->setEnabled(true);
}

void TExtemporaneos::BitBtn3Click()
{
    if (!BuscarEmpleado) return;
    const QVariant numEmp = BuscarEmpleado();
    const qint64 periodo = PeriodoActual();
    if (numEmp.isNull() || periodo == 0 || !TNodos->Active()) return;
    // No row of that employee in this period: the grid stays where it was.
    TNodos->Locate({QStringLiteral("NumEmp"), QStringLiteral("IdBimestre")}, {numEmp, periodo});
}

void TExtemporaneos::BitBtn6Click()
{
    if (!FilasParaArchivo()) return;
    const qint64 periodo = PeriodoActual();
    const QDate fecha = FechaEm->date();
    const ModoVivienda modo =
        PagosExtemporaneos::Modo(CBVivienda->isChecked(), CBSoloViv->isChecked());
    PedidoArchivo pedido;
    pedido.nombre = NombreArchivo(QStringLiteral("extemporaneas"));
    pedido.registro = PagosExtemporaneos::Registro(periodo, fecha, CBVivienda->isChecked(),
                                                   CBSoloViv->isChecked());
    pedido.escribir = [periodo, fecha, modo](EscritorAnsi& salida, const AvisoProgreso& aviso) {
        return PagosExtemporaneos::CrearArchivo(*dm->Conector, periodo, fecha, modo, salida, aviso);
    };
    pedido.revisar = [periodo, modo](TotalesLayout& contenido) {
        return PagosExtemporaneos::Revisar(*dm->Conector, periodo, modo, &contenido);
    };
    pedido.comparar = [periodo, modo] {
        return PagosExtemporaneos::Comparar(*dm->Conector, periodo, modo);
    };
    CrearArchivoLayout(this, pedido);
}
