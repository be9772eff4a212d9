/*
 * Edits the values of the encabezado table in a modal dialog of sixteen bound boxes. The boxes
 * reach the table through one data source, so the button handlers never touch a box: they move the
 * table into edit, post it or cancel it. After each of those calls FijarBotones brings the buttons
 * in line with the new state. The constructor has to create the table, the source and the layout
 * before it builds the buttons and the boxes that use them.
 */
#include "catalogos/UEncabezado.h"

#include "app/Udm.h"
#include "controles/Boton.h"
#include "controles/ControlesDatos.h"
#include "controles/Manejador.h"
#include "controles/Restriccion.h"
#include "datos/TTable.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The order of the steps matters: CrearBotones hands out TEncabezado and CrearCampos binds each
// box to DSEncabezado, so both must exist by then. CrearBotones runs first, which puts the panel
// above the fields.
TFEncabezado::TFEncabezado(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FEncabezado"));
    setWindowTitle(QStringLiteral("Editar Valores del Encabezado"));
    setModal(true);
    TEncabezado = new TTable(dm->Conector, QStringLiteral("encabezado"), this);
    TEncabezado->setObjectName(QStringLiteral("TEncabezado"));
    DSEncabezado = new TDataSource(this);
    DSEncabezado->setObjectName(QStringLiteral("DSEncabezado"));
    DSEncabezado->SetDataSet(TEncabezado);

    // No pointer to the layout is kept. The two builders get it back through layout() and use the
    // cast result unchecked, so it must be a QVBoxLayout and must be installed before they run.
    new QVBoxLayout(this);
    CrearBotones();
    CrearCampos();
    resize(900, 380);
}

void TFEncabezado::CrearBotones()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(panel);
    // Each call appends to the row, so the order of the calls is the order on screen. The stretch
    // added before "Salir" pushes that button to the far end.
    auto boton = [panel, fila](const char* nombre, const QString& texto,
                               QStyle::StandardPixmap icono) {
        auto* b = CrearBoton(panel, nombre, texto, icono);
        b->setMinimumHeight(34);
        fila->addWidget(b);
        return b;
    };
    BtnEditar = boton("BtnEditar", QStringLiteral("Editar"), QStyle::SP_FileDialogContentsView);
    btnCancel = boton("btnCancel", QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton);
    BtnGuardar = boton("BtnGuardar", QStringLiteral("Guardar"), QStyle::SP_DialogSaveButton);
    fila->addStretch();
    BitBtn1 = boton("BitBtn1", QStringLiteral("Salir"), QStyle::SP_DialogCloseButton);
    FijarBotones(false);
    // Only the three buttons of the edit are tied to the table's impediment. "Salir" is left out,
    // so a user who may not write can still leave.
    for (QPushButton* b : {BtnEditar, btnCancel, BtnGuardar})
        Restringir(b, [this] { return TEncabezado->Impedimento(); });
    qobject_cast<QVBoxLayout*>(layout())->addWidget(panel);

    ConectarManejador(BtnEditar, &QPushButton::clicked, this, &TFEncabezado::BtnEditarClick);
    ConectarManejador(btnCancel, &QPushButton::clicked, this, &TFEncabezado::btnCancelClick);
    ConectarManejador(BtnGuardar, &QPushButton::clicked, this, &TFEncabezado::BtnGuardarClick);
    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TFEncabezado::BitBtn1Click);
}

void TFEncabezado::CrearCampos()
{
    // control points at the member pointer itself, which lets the loop store each new box in its
    // DBEdit member.
    struct Def {
        TDBEdit** control;
        const char* etiqueta;
        const char* campo;
        int fila;
    };
    // The position in this list gives the number in the object names, so an entry put in the
    // middle renames those after it. Entries of one row must stand together, because the loop
    // restarts the columns whenever fila changes.
    const Def defs[] = {
        {&DBEdit1, "Tipo de Entidad Origen", "TipoEnOr", 0},
        {&DBEdit2, "Clave de Entidad Origen", "ClaveEntOr", 0},
        {&DBEdit3, "Tipo de Entidad Destino", "TipoEntDes", 0},
        {&DBEdit4, "Clave de Entidad Destino", "ClaveEntDes", 1},
        {&DBEdit5, "RFC De Dependencia", "RFCDep", 1},
        {&DBEdit6, "Identificador de Centro de Pago", "IdCenPagSAR", 1},
        {&DBEdit7, "Nombre de  Dependencia", "NomDep", 2},
        {&DBEdit8, "Clave de Ramo", "ClaveRamo", 3},
        {&DBEdit9, "Tel. Dependencia", "TelDep", 3},
        {&DBEdit10, "Colonia", "ColoniaDep", 3},
        {&DBEdit11, "Municipio", "MunicipioDep", 4},
        {&DBEdit12, "Clave de Pagaduría", "ClavePag", 4},
        {&DBEdit13, "Código Postal", "CodPos", 4},
        {&DBEdit14, "Entidad", "Entidad", 5},
        {&DBEdit15, "Calle de Dependencia", "CalleDep", 5},
        {&DBEdit16, "Clave de Entidad Receptora", "Cve_entidad", 5},
    };
    // Three boxes a row; the dependency's name alone spans the whole width.
    auto* rejilla = new QGridLayout;
    int columna = 0;
    int filaAnterior = 0;
    int numero = 1;
    // Each logical row takes two grid rows, the label above its box. DBEdit6 has fila 1 and is the
    // third of its row, so its label goes to grid row 2, column 2, and its box to row 3, column 2.
    for (const Def& d : defs) {
        if (d.fila != filaAnterior) columna = 0;
        filaAnterior = d.fila;
        auto* e = new TDBEdit(this);
        e->setObjectName(QStringLiteral("DBEdit%1").arg(numero));
        e->Enlazar(DSEncabezado, QLatin1String(d.campo));
        auto* l = new QLabel(QString::fromUtf8(d.etiqueta), this);
        l->setObjectName(QStringLiteral("Label%1").arg(numero));
        l->setBuddy(e);
        const int ancho = d.fila == 2 ? 3 : 1;
        rejilla->addWidget(l, d.fila * 2, columna, 1, ancho);
        rejilla->addWidget(e, d.fila * 2 + 1, columna, 1, ancho);
        columna += ancho;
        *d.control = e;
        // Labels are kept in the order of the boxes: index 0 belongs to DBEdit1.
        Etiquetas << l;
        ++numero;
    }
    auto* raiz = qobject_cast<QVBoxLayout*>(layout());
    raiz->addLayout(rejilla);
    raiz->addStretch();
}

// "Editar" is the opposite of the other two, so an edit cannot be started twice from the buttons,
// nor saved or cancelled before it has begun.
void TFEncabezado::FijarBotones(bool editando)
{
    BtnEditar->setEnabled(!editando);
    btnCancel->setEnabled(editando);
    BtnGuardar->setEnabled(editando);
}

void TFEncabezado::BtnEditarClick()
{
    // On an empty table this starts the row that "Guardar" then stores.
    TEncabezado->Edit();
    // Runs only once Edit has returned; if Edit throws, the buttons still show that no edit is
    // open.
    FijarBotones(true);
}

void TFEncabezado::btnCancelClick()
{
    TEncabezado->Cancel();
    FijarBotones(false);
}

void TFEncabezado::BtnGuardarClick()
{
    // A refused row stays in edit and the buttons keep their states.
    TEncabezado->Post();
    FijarBotones(false);
}

void TFEncabezado::BitBtn1Click()
{
    close();
}
