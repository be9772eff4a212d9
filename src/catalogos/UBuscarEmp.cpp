/*
 * Lets the user find an employee by typing and hands back a field of the chosen row. Each change
 * of the search text reopens QBuscar, whose current record is both the grid's selection and the
 * result. Elegir runs the whole exchange; the other getters read that same record, so after an
 * accepted search a caller can take more fields from it.
 */
#include "catalogos/UBuscarEmp.h"

#include "app/FiltroEmpleados.h"
#include "app/Udm.h"
#include "controles/Boton.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFBuscarEmp::TFBuscarEmp(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FBuscarEmp"));
    setWindowTitle(QStringLiteral("Buscar Empleado"));
    setModal(true);

    QBuscar = new TQuery(dm->Conector, this);
    QBuscar->setObjectName(QStringLiteral("QBuscar"));
    DSBuscar = new TDataSource(this);
    DSBuscar->setObjectName(QStringLiteral("DSBuscar"));
    DSBuscar->SetDataSet(QBuscar);

    Label1 = new QLabel(QStringLiteral("Buscar:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtBus = new QLineEdit(this);
    txtBus->setObjectName(QStringLiteral("txtBus"));
    JvDBGrid1 = new TDBGrid(this);
    JvDBGrid1->setObjectName(QStringLiteral("JvDBGrid1"));
    JvDBGrid1->SetSoloLectura(true);
    JvDBGrid1->SetAltoFila(23);
    JvDBGrid1->Enlazar(DSBuscar,
                       {{QStringLiteral("NumEmp"), QStringLiteral("# Empleado"), 95},
                        {QStringLiteral("NombreCom"), QStringLiteral("Nombre"), 310},
                        {QStringLiteral("Curp"), QStringLiteral("Curp"), 189},
                        {QStringLiteral("IdEmpleado"), QStringLiteral("IdEmpleado"), -1}});
    BitBtn1 =
        CrearBoton(this, "BitBtn1", QStringLiteral("Aceptar"), QStyle::SP_DialogOkButton, true);
    BitBtn2 = CrearBoton(this, "BitBtn2", QStringLiteral("Cerrar"), QStyle::SP_DialogCloseButton);

    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(Label1);
    busqueda->addWidget(txtBus, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(busqueda);
    raiz->addWidget(JvDBGrid1, 1);
    raiz->addLayout(botones);
    setFixedSize(760, 460);

    ConectarManejador(txtBus, &QLineEdit::textChanged, this, &TFBuscarEmp::txtBusChange);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the grid chooses, as in the search box.
    connect(JvDBGrid1, &QAbstractItemView::activated, this, &QDialog::accept);
}

// Empties the box and reloads the list exactly once. clear() emits textChanged, and so runs the
// search, only when there was text to remove; with an empty box the search has to be called
// directly.
void TFBuscarEmp::Limpiar()
{
    if (txtBus->text().isEmpty())
        txtBusChange();
    else
        txtBus->clear();
}

void TFBuscarEmp::txtBusChange()
{
    QBuscar->Close();
    // The selected columns must keep these names: the grid binds to all four, and IdElegido and
    // NumEmpElegido look up theirs by name.
    const auto consulta =
        FiltroEmpleados::Pagina(*dm->Conector,
                                QStringLiteral("NumEmp, ") + FiltroEmpleados::kNombreCompleto +
                                    QStringLiteral(" AS NombreCom, Curp, IdEmpleado"),
                                txtBus->text());
    QBuscar->SetSQL(consulta.sql, consulta.valores);
    // Paging is set only when the filter asks for it with a positive page size, and before Open,
    // with IdEmpleado as the key.
    if (consulta.filasPagina > 0)
        QBuscar->FijarPaginas(consulta.filasPagina, QStringLiteral("IdEmpleado"));
    Mensajes::Intentar([this] { QBuscar->Open(); }, this);
}

// Starts from a cleared search each time. An invalid QVariant means the user cancelled, or
// accepted with nothing to choose, so callers need a single test for both.
QVariant TFBuscarEmp::Elegir(const QString& campo)
{
    Limpiar();
    if (exec() != QDialog::Accepted) return {};
    return ValorElegido(campo);
}

// Reads the query's current record. It does not know how the dialog ended: after a cancelled
// search it still gives the row the cursor is on. A closed or empty query, or a field name the
// query lacks, gives an invalid QVariant.
QVariant TFBuscarEmp::ValorElegido(const QString& campo) const
{
    if (!QBuscar->Active() || QBuscar->IsEmpty()) return {};
    const int i = QBuscar->IndiceCampo(campo);
    return i < 0 ? QVariant() : QBuscar->Valor(i);
}

QVariant TFBuscarEmp::IdElegido() const
{
    return ValorElegido(QStringLiteral("IdEmpleado"));
}

QVariant TFBuscarEmp::NumEmpElegido() const
{
    return ValorElegido(QStringLiteral("NumEmp"));
}

// Runs at every showing and not just at construction, so a reused dialog opens with the cursor in
// the search box again, even if the grid had the focus last time.
void TFBuscarEmp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    txtBus->setFocus();
}
