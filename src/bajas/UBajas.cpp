#include "bajas/UBajas.h"

#include "app/Udm.h"
#include "bajas/Bajas.h"
#include "caminos/AbrirLibro.h"
#include "caminos/ConexionLibro.h"
#include "caminos/CrearArchivo.h"
#include "caminos/RevisionLayout.h"
#include "controles/Boton.h"
#include "controles/Manejador.h"

#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFBajas::TFBajas(QWidget* padre)
    : QDialog(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      ADOConnection1(std::make_unique<ConexionLibro>())
{
    setObjectName(QStringLiteral("FBajas"));
    setWindowTitle(QStringLiteral("Bajas"));
    setModal(true);
    BitBtn1 =
        CrearBoton(this, "BitBtn1", QStringLiteral("Cargar Excel..."), QStyle::SP_DialogOpenButton);
    // A date picker left at a fixed day would date this year's file years back unnoticed.
    DTFecha = new QDateEdit(QDate::currentDate(), this);
    DTFecha->setObjectName(QStringLiteral("DTFecha"));
    DTFecha->setCalendarPopup(true);
    DTFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    BitBtn2 =
        CrearBoton(this, "BitBtn2", QStringLiteral("Crear archivo "), QStyle::SP_DialogSaveButton);
    // "Cargar Excel..." stays open to every role: the sheet chooser's preview writes
    // nothing, and its "Cargar" says who may load.
    auto* raiz = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(DTFecha),
                       static_cast<QWidget*>(BitBtn2)}) {
        w->setMinimumHeight(40);
        raiz->addWidget(w);
    }
    raiz->addStretch(1);
    resize(300, 200);
    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TFBajas::BitBtn1Click);
    ConectarManejador(BitBtn2, &QPushButton::clicked, this, &TFBajas::BitBtn2Click);
}

TFBajas::~TFBajas() = default;

void TFBajas::BitBtn1Click()
{
    if (m_elegir) AbrirLibro(this, *ADOConnection1, *m_elegir);
}

void TFBajas::BitBtn2Click()
{
    const QDate fecha = DTFecha->date();
    PedidoArchivo pedido;
    pedido.nombre = QStringLiteral("bajas-%1.txt").arg(fecha.toString(Qt::ISODate));
    pedido.registro = Bajas::Registro(fecha);
    pedido.escribir = [fecha](EscritorAnsi& salida, const AvisoProgreso& aviso) {
        return Bajas::CrearArchivo(*dm->Conector, fecha, salida, aviso);
    };
    pedido.revisar = [](TotalesLayout& contenido) {
        return Bajas::Revisar(*dm->Conector, &contenido);
    };
    CrearArchivoLayout(this, pedido);
}
