/*
 * Lists the recorded workbook loads and undoes the one chosen. Leer fills m_cargas and the table
 * in the same order, so a selected row number is also an index into m_cargas, and Elegida makes
 * that step for the handlers. A change of selection updates the button and the detail line and
 * reads the load's unmatched lines from the store. After an undo Leer runs again, so the window
 * shows what the store now records.
 */
#include "caminos/UCargas.h"

#include "app/Roles.h"
#include "app/Udm.h"
#include "controles/Boton.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Restriccion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// The columns of `valtiner-cli cargas`, in its order.
const QStringList kTitulos{
    QStringLiteral("ID"),        QStringLiteral("Fecha"),   QStringLiteral("Quién"),
    QStringLiteral("Orden"),     QStringLiteral("Periodo"), QStringLiteral("Libro"),
    QStringLiteral("Hoja"),      QStringLiteral("Leídas"),  QStringLiteral("Guardadas"),
    QStringLiteral("Faltantes"), QStringLiteral("Estado")};

// The eleven cells follow kTitulos by position, so a new column goes into both at the same place.
// A period of 0 or less shows as a blank cell.
QStringList Celdas(const FilaCarga& c)
{
    return {QString::number(c.id),
            c.fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            c.quien,
            Cargas::Nombre(c.camino),
            c.periodo > 0 ? QString::number(c.periodo) : QString(),
            c.libro,
            c.hoja,
            QString::number(c.leidas),
            QString::number(c.guardadas),
            QString::number(c.faltantes),
            Cargas::Nombre(c.estado)};
}

} // namespace

TFCargas::TFCargas(QWidget* padre)
    : QDialog(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FCargas"));
    setWindowTitle(QStringLiteral("Cargas de libros"));
    setModal(true);

    Tabla = new QTableWidget(0, int(kTitulos.size()), this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setHorizontalHeaderLabels(kTitulos);
    Tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    Tabla->verticalHeader()->hide();
    Tabla->horizontalHeader()->setStretchLastSection(true);
    LblDetalle = new QLabel(this);
    LblDetalle->setObjectName(QStringLiteral("LblDetalle"));
    LblDetalle->setWordWrap(true);
    LblDetalle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    BtnDeshacer =
        CrearBoton(this, "BtnDeshacer", QStringLiteral("Deshacer carga"), QStyle::SP_ArrowBack);
    BtnCerrar = CrearBoton(this, "BtnCerrar", QStringLiteral("&Cerrar"),
                           QStyle::SP_DialogCloseButton, true);

    auto* botones = new QHBoxLayout;
    botones->addWidget(BtnDeshacer);
    botones->addStretch(1);
    botones->addWidget(BtnCerrar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Tabla, 3);
    raiz->addWidget(new QLabel(QStringLiteral("Faltantes de la carga elegida:"), this));
    raiz->addWidget(LblDetalle);
    raiz->addWidget(Memo1, 2);
    raiz->addLayout(botones);
    resize(980, 560);

    ConectarManejador(Tabla, &QTableWidget::itemSelectionChanged, this, &TFCargas::TablaSeleccion);
    ConectarManejador(BtnDeshacer, &QPushButton::clicked, this, &TFCargas::BtnDeshacerClick);
    Restringir(BtnDeshacer, Roles::MotivoCaptura(Roles::kDeshacerCarga));
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::close);
    // Nothing is selected yet, so this starts the button off disabled.
    ReflejarBoton();
}

void TFCargas::Abrir()
{
    // A failed read is dealt with here, so the window still opens.
    Mensajes::Intentar([this] { Leer(); }, this);
    exec();
}

void TFCargas::Leer()
{
    // Taken before m_cargas is replaced, because the row selected now is looked up in the old
    // list.
    const qint64 antes = IdElegido();
    m_cargas = Cargas::Listar(*dm->Conector);
    // Filling and selecting would otherwise fire TablaSeleccion midway, with a query to the store
    // each time. The block lasts to the end of the method, which is why TablaSeleccion is called
    // by hand there.
    const QSignalBlocker callado(Tabla);
    Tabla->clearContents();
    Tabla->setRowCount(int(m_cargas.size()));
    // An empty list gives -1, and then no row is selected below.
    int elegida = int(m_cargas.size()) - 1; // the newest, when the one chosen is gone
    for (int i = 0; i < m_cargas.size(); ++i) {
        const QStringList celdas = Celdas(m_cargas[i]);
        for (int c = 0; c < celdas.size(); ++c)
            Tabla->setItem(i, c, new QTableWidgetItem(celdas[c]));
        if (m_cargas[i].id == antes) elegida = i;
    }
    Tabla->resizeColumnsToContents();
    if (elegida >= 0) Tabla->selectRow(elegida);
    TablaSeleccion();
}

// The pointer goes into m_cargas and holds only until Leer replaces that list. It is null when no
// row is selected or the row lies past the end of the list.
const FilaCarga* TFCargas::Elegida() const
{
    const auto filas = Tabla->selectionModel()->selectedRows();
    if (filas.isEmpty()) return nullptr;
    const int fila = filas.first().row();
    return fila < m_cargas.size() ? &m_cargas[fila] : nullptr;
}

qint64 TFCargas::IdElegido() const
{
    const FilaCarga* c = Elegida();
    // 0 stands for no choice; Leer then finds no match and falls back to the last row.
    return c ? c->id : 0;
}

void TFCargas::ReflejarBoton()
{
    const FilaCarga* c = Elegida();
    // A load that was stopped can be undone as well as a finished one; only one already undone is
    // refused, and the tooltip says why.
    BtnDeshacer->setEnabled(c && c->estado != EstadoCarga::Deshecha);
    BtnDeshacer->setToolTip(c && c->estado == EstadoCarga::Deshecha
                                ? QStringLiteral("Esta carga ya se deshizo.")
                                : QString());
}

void TFCargas::TablaSeleccion()
{
    ReflejarBoton();
    const FilaCarga* c = Elegida();
    Memo1->clear();
    LblDetalle->clear();
    // A load that is neither undone nor stopped has no detail, so the label stays hidden and takes
    // no room.
    LblDetalle->setVisible(false);
    if (!c) return;
    QString detalle;
    if (c->estado == EstadoCarga::Deshecha)
        detalle = QStringLiteral("Deshecha el %1 por %2.")
                      .arg(c->deshecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), c->deshizo);
    else if (c->estado == EstadoCarga::Detenida)
        detalle = c->mensaje.isEmpty()
                      ? QStringLiteral("Detenida: se interrumpió antes de terminar.")
                      : QStringLiteral("Detenida: ") + c->mensaje;
    LblDetalle->setText(detalle);
    LblDetalle->setVisible(!detalle.isEmpty());
    QStringList lineas;
    // Read anew at each selection. The list was cleared above, so if this read fails it stays
    // empty and does not show another load's lines.
    for (const FaltanteCarga& f : Cargas::Faltantes(*dm->Conector, c->id))
        lineas << (f.motivo.isEmpty() ? f.linea : f.linea + QStringLiteral(" — ") + f.motivo);
    Memo1->setPlainText(lineas.join(QLatin1Char('\n')));
}

void TFCargas::BtnDeshacerClick()
{
    const FilaCarga* c = Elegida();
    if (!c) return;
    // Copied because Leer replaces m_cargas, after which c no longer points to a valid record, and
    // the closing message still needs the number.
    const qint64 id = c->id;
    // All five values go in through one arg call, so a sheet or workbook name that contains "%4"
    // is shown as it is and not filled in by a later value.
    const QString pregunta =
        QStringLiteral("¿Deshacer la carga %1 (%2, hoja «%3» de %4, %5 filas guardadas)? Las "
                       "tablas que cambió volverán a como estaban antes de ella.")
            .arg(QString::number(id), Cargas::Nombre(c->camino), c->hoja, c->libro,
                 QString::number(c->guardadas));
    if (!Mensajes::Confirmar(pregunta, this)) return;
    // A refusal leaves every table as it was, and its message, naming the later change,
    // ends the handler in the error box.
    Cargas::Deshacer(*dm->Conector, id);
    // The same load stays selected if it is still listed, now with its new state and the button
    // updated to match.
    Leer();
    Mensajes::MostrarInformacion(QStringLiteral("Se deshizo la carga %1.").arg(id), this);
}
