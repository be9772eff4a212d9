/*
 * Lists the backups of the open store and restores the one that is selected. Llenar reads the
 * folder afresh for each opening and hides the file's path in the date cell, from where the
 * restore handler takes it. SinRestaurar decides whether restoring is possible at all and supplies
 * the tooltip that says why not. A restore has to close the program's connection first; after
 * success the program ends, and after a failure the old store is opened again.
 */
#include "catalogos/URespaldos.h"

#include "almacen/DireccionPg.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CarpetaRespaldos.h"
#include "app/Respaldos.h"
#include "app/Sesion.h"
#include "app/Terminacion.h"
#include "app/Udm.h"
#include "base/ErrorOperacion.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// A data role, not a column index: the date item in column 0 carries the full path of its backup
// under it.
constexpr int kColumnaRuta = Qt::UserRole;

// Counts in powers of 1000 with one decimal, so 1500000 bytes read as 1.5 MB, with the decimal
// sign of the locale.
QString Tamano(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}
} // namespace

TFRespaldos::TFRespaldos(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FRespaldos"));
    setWindowTitle(QStringLiteral("Respaldos de la base"));
    setModal(true);
    resize(520, 380);
    LabelCarpeta = new QLabel(this);
    LabelCarpeta->setObjectName(QStringLiteral("LabelCarpeta"));
    LabelCarpeta->setWordWrap(true);
    Lista = new QTableWidget(0, 3, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setHorizontalHeaderLabels(
        {QStringLiteral("Fecha"), QStringLiteral("Tamaño"), QStringLiteral("Versión")});
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->verticalHeader()->hide();
    Lista->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    BtnRestaurar = new QPushButton(QStringLiteral("&Restaurar..."), this);
    BtnRestaurar->setObjectName(QStringLiteral("BtnRestaurar"));
    BtnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnRestaurar);
    botones->addWidget(BtnCerrar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(LabelCarpeta);
    v->addWidget(Lista);
    v->addLayout(botones);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    ConectarManejador(BtnRestaurar, &QPushButton::clicked, this, &TFRespaldos::BtnRestaurarClick,
                      this);
    // The same two conditions that Llenar applies are tested on each change of selection, so
    // selecting a row cannot enable the button for someone who may not restore.
    ConectarManejador(Lista, &QTableWidget::itemSelectionChanged, this, [this] {
        BtnRestaurar->setEnabled(SinRestaurar().isEmpty() && !Lista->selectedItems().isEmpty());
    });
}

// Fills the list before showing the dialog, so a reused dialog shows the backups that exist now.
void TFRespaldos::Abrir()
{
    Llenar();
    exec();
}

void TFRespaldos::Llenar()
{
    // The folder is worked out from the path of the store that is connected at this moment.
    m_carpeta = CarpetaRespaldos::De(dm->Conector->Ruta());
    LabelCarpeta->setText(QStringLiteral("Carpeta: ") + QDir::toNativeSeparators(m_carpeta));
    const QList<CarpetaRespaldos::Respaldo> respaldos = CarpetaRespaldos::Listar(m_carpeta);
    Lista->setRowCount(0);
    for (const CarpetaRespaldos::Respaldo& r : respaldos) {
        const int fila = Lista->rowCount();
        Lista->insertRow(fila);
        auto* fecha = new QTableWidgetItem(r.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        fecha->setData(kColumnaRuta, r.ruta);
        fecha->setToolTip(QDir::toNativeSeparators(r.ruta));
        Lista->setItem(fila, 0, fecha);
        auto* tamano = new QTableWidgetItem(Tamano(r.tamano));
        tamano->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Lista->setItem(fila, 1, tamano);
        // A version of 0 or less is shown as "?", while 12 is shown as "12".
        Lista->setItem(
            fila, 2,
            new QTableWidgetItem(r.version > 0 ? QString::number(r.version) : QStringLiteral("?")));
    }
    BtnRestaurar->setToolTip(SinRestaurar());
    // Preselects the first backup in the order Listar gave. This also runs the selection handler.
    if (!respaldos.isEmpty()) Lista->selectRow(0);
    // Set here as well because an empty list selects nothing, and the handler alone might not run.
    BtnRestaurar->setEnabled(SinRestaurar().isEmpty() && !respaldos.isEmpty());
}

// Gives the reason why restoring is refused, or an empty text when it is possible. The role is
// tested first, so someone who is not an administrator gets that reason even when the store is on
// a server.
QString TFRespaldos::SinRestaurar() const
{
    if (Sesion::RolActual() != Sesion::Rol::Administrador)
        return QStringLiteral("Sólo un administrador restaura la base.");
    // A server's store is restored into an empty database, by whoever runs the server.
    if (DireccionPg::Es(dm->Conector->Ruta()))
        return QStringLiteral("Una base en un servidor se restaura en una base de datos vacía, "
                              "con valtiner-cli restaurar; pídalo al área de sistemas.");
    return {};
}

void TFRespaldos::BtnRestaurarClick()
{
    // The role is demanded again at the moment of acting, apart from the state of the button.
    Sesion::Exigir({Sesion::Rol::Administrador}, QStringLiteral("restaurar la base"));
    const QList<QTableWidgetItem*> elegidos = Lista->selectedItems();
    if (elegidos.isEmpty()) return;
    // The selected items may belong to any column of the row, but only the date cell holds the
    // path, so the row's column 0 is fetched.
    QTableWidgetItem* fecha = Lista->item(elegidos.first()->row(), 0);
    const QString respaldo = fecha->data(kColumnaRuta).toString();
    if (!Mensajes::Confirmar(
            QStringLiteral("La base se reemplazará por el respaldo del %1: se perderá todo lo "
                           "que se guardó después (empleados, bimestres, cargas, usuarios y "
                           "encabezado). Antes se hace un respaldo de la base como está ahora. "
                           "El programa se cerrará al terminar. ¿Restaurar?")
                .arg(fecha->text()),
            this))
        return;
    // Copied before the connection closes, since both the restore and the reopening after a
    // failure need it.
    const QString ruta = dm->Conector->Ruta();
    // The program's own connection would count as another program that holds the store.
    dm->Conector->Cerrar();
    QString anterior;
    try {
        anterior = Respaldos::Restaurar(ruta, respaldo);
    } catch (...) {
        // Nothing changed: the store opens again as it was.
        try {
            Almacen::Abrir(*dm->Conector, ruta);
        } catch (const ErrorOperacion&) {
            Terminacion::Terminar();
        }
        // The inner handler has ended by now, so this passes on the error from Restaurar, not the
        // one from Abrir. The user learns why the restore failed.
        throw;
    }
    // An empty anterior leaves out the sentence about the earlier store. Both values go into one
    // arg call, so a percent sign in the path is not taken for a placeholder.
    Mensajes::MostrarInformacion(
        QStringLiteral("La base se restauró con el respaldo del %1.%2 El programa se cerrará; "
                       "ábralo de nuevo.")
            .arg(fecha->text(), anterior.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" La base de antes quedó en %1.")
                                          .arg(QDir::toNativeSeparators(anterior))),
        this);
    // The connection was closed above and is not reopened after a success, so the windows have no
    // store to work on and the program has to end.
    Terminacion::Terminar();
}
