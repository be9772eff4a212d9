/*
 * Shows the audit log in a read-only grid and queries it again whenever a filter changes. The
 * controls hold the filter state: Filtrar collects it, has ConsultaBitacora build the SQL and its
 * values, and reopens QBitacora, which feeds the grid through DSBitacora. Abrir refreshes the user
 * names before filtering, because the query depends on the name selected. Nothing resets the
 * filters between openings, so a window that is reused keeps them.
 */
#include "catalogos/UBitacora.h"

#include "app/ConsultaBitacora.h"
#include "app/Udm.h"
#include "controles/Boton.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
// Always item 0 of CBQuien. Filtrar recognises it by position and not by its text.
const QString kTodos = QStringLiteral("(todos)");

// Starts on today's date and disabled, matching a check box that starts unchecked; the toggled
// handler in the constructor keeps the two in step.
QDateEdit* Fecha(QWidget* padre, const char* nombre)
{
    auto* f = new QDateEdit(QDate::currentDate(), padre);
    f->setObjectName(QLatin1String(nombre));
    f->setCalendarPopup(true);
    f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->setEnabled(false);
    return f;
}
} // namespace

TFBitacora::TFBitacora(QWidget* padre)
    : QDialog(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FBitacora"));
    setWindowTitle(QStringLiteral("Bitácora de cambios"));
    setModal(true);
    QBitacora = new TQuery(dm->Conector, this);
    QBitacora->setObjectName(QStringLiteral("QBitacora"));
    DSBitacora = new TDataSource(this);
    DSBitacora->SetDataSet(QBitacora);

    CBDesde = new QCheckBox(QStringLiteral("Desde"), this);
    CBDesde->setObjectName(QStringLiteral("CBDesde"));
    FechaDesde = Fecha(this, "FechaDesde");
    CBHasta = new QCheckBox(QStringLiteral("Hasta"), this);
    CBHasta->setObjectName(QStringLiteral("CBHasta"));
    FechaHasta = Fecha(this, "FechaHasta");
    CBQuien = new QComboBox(this);
    CBQuien->setObjectName(QStringLiteral("CBQuien"));
    CBQuien->setMinimumWidth(160);
    txtEmpleado = new QLineEdit(this);
    txtEmpleado->setObjectName(QStringLiteral("txtEmpleado"));
    txtEmpleado->setPlaceholderText(QStringLiteral("Número, nombre o identificador"));
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(CBDesde);
    filtros->addWidget(FechaDesde);
    filtros->addWidget(CBHasta);
    filtros->addWidget(FechaHasta);
    auto* etiquetaQuien = new QLabel(QStringLiteral("Usuario:"), this);
    etiquetaQuien->setBuddy(CBQuien);
    filtros->addSpacing(12);
    filtros->addWidget(etiquetaQuien);
    filtros->addWidget(CBQuien);
    auto* etiquetaEmpleado = new QLabel(QStringLiteral("Empleado:"), this);
    etiquetaEmpleado->setBuddy(txtEmpleado);
    filtros->addSpacing(12);
    filtros->addWidget(etiquetaEmpleado);
    filtros->addWidget(txtEmpleado, 1);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetSoloLectura(true);
    DBGrid1->Enlazar(DSBitacora, {{QStringLiteral("Fecha"), QStringLiteral("Fecha"), 150},
                                  {QStringLiteral("Quien"), QStringLiteral("Quién"), 120},
                                  {QStringLiteral("Tabla"), QStringLiteral("Tabla"), 100},
                                  {QStringLiteral("Fila"), QStringLiteral("Registro"), 70},
                                  {QStringLiteral("Campo"), QStringLiteral("Campo"), 180},
                                  {QStringLiteral("Antes"), QStringLiteral("Antes"), 200},
                                  {QStringLiteral("Despues"), QStringLiteral("Después"), 200}});
    BitBtn1 = CrearBoton(this, "BitBtn1", QStringLiteral("Cerrar"), QStyle::SP_DialogCloseButton);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(BitBtn1);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(filtros);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(abajo);
    resize(1100, 520);

    // Both date filters get the same wiring. The init capture copies the pointer out of the
    // structured binding, which C++17 does not let a lambda capture directly.
    for (auto [casilla, fecha] : {std::pair{CBDesde, FechaDesde}, std::pair{CBHasta, FechaHasta}}) {
        ConectarManejador(casilla, &QCheckBox::toggled, this, [this, fecha = fecha](bool marcada) {
            fecha->setEnabled(marcada);
            Filtrar();
        });
        ConectarManejador(fecha, &QDateEdit::dateChanged, this, &TFBitacora::Filtrar);
    }
    ConectarManejador(CBQuien, &QComboBox::currentIndexChanged, this, &TFBitacora::Filtrar);
    // The query runs on each change of the text, so typing "123" runs it three times, for "1",
    // "12" and "123".
    ConectarManejador(txtEmpleado, &QLineEdit::textChanged, this, &TFBitacora::Filtrar);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
}

// Refills the user list without running the query. Callers must run Filtrar afterwards, as Abrir
// does, because the selection may have changed unannounced.
void TFBitacora::LeerQuienes()
{
    const QString elegido = CBQuien->currentText();
    // Without the blocker, clear() and the first addItem would each fire currentIndexChanged and
    // run Filtrar on a half-filled list.
    const QSignalBlocker bloqueo(CBQuien);
    CBQuien->clear();
    CBQuien->addItem(kTodos);
    Mensajes::Intentar([this] { CBQuien->addItems(ConsultaBitacora::Quienes(*dm->Conector)); },
                       this);
    // The name chosen before stays chosen while the log has it.
    CBQuien->setCurrentIndex(std::max(0, CBQuien->findText(elegido)));
}

void TFBitacora::Filtrar()
{
    ConsultaBitacora::Filtro filtro;
    if (CBDesde->isChecked()) filtro.desde = FechaDesde->date();
    if (CBHasta->isChecked()) filtro.hasta = FechaHasta->date();
    if (CBQuien->currentIndex() > 0) filtro.quien = CBQuien->currentText();
    filtro.empleado = txtEmpleado->text();
    // Closed before anything can fail, so an error while building or opening the query does not
    // leave the old rows showing under the new filters.
    QBitacora->Close();
    Mensajes::Intentar(
        [&] {
            // Consulta fills valores along with the SQL it returns, so the two belong together and
            // must go to SetSQL from the same call.
            QVariantList valores;
            const QString sql = ConsultaBitacora::Consulta(*dm->Conector, filtro, &valores);
            QBitacora->SetSQL(sql, valores);
            QBitacora->Open();
        },
        this);
}

// The names go first because Filtrar reads CBQuien. Signals were blocked while it was refilled, so
// this explicit call is what loads the grid.
void TFBitacora::Abrir()
{
    LeerQuienes();
    Filtrar();
    exec();
}
