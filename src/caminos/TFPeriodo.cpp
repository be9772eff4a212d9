/*
 * Runs a window where a period table drives a grid of the current period's rows. A move to another
 * period, or the save of one, reopens the row table filtered on that period's identifier, and the
 * change of rows recomputes the totals line. The period buttons call the data set's own methods,
 * and the state change that follows sets which of them are enabled. Workbook loads run in a
 * separate chooser that reaches back through callbacks, so FijarElegirHoja has to come before the
 * load button does anything.
 */
#include "caminos/TFPeriodo.h"

#include "almacen/TConexion.h"
#include "app/Periodos.h"
#include "app/Roles.h"
#include "app/Udm.h"
#include "caminos/AbrirLibro.h"
#include "caminos/ArchivoLayout.h"
#include "caminos/ConexionLibro.h"
#include "caminos/TFBuscarPeriodo.h"
#include "caminos/TFElegirHojaBase.h"
#include "controles/Boton.h"
#include "controles/ControlesDatos.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Restriccion.h"
#include "controles/TDBGrid.h"
#include "datos/TTable.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFPeriodo::TFPeriodo(const TablasPeriodo& tablas, TFBuscarPeriodo* busqueda, QWidget* padre)
    : QDialog(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_tablas(tablas), m_busqueda(busqueda)
{
    setModal(true);
    // The tables and their sources are children of the dialog, so Qt deletes them with it.
    TBimestres = new TTable(dm->Conector, m_tablas.periodos, this);
    TBimestres->setObjectName(m_tablas.nombrePeriodos);
    DSBimestres = new TDataSource(this);
    DSBimestres->SetDataSet(TBimestres);
    TNodos = new TTable(dm->Conector, m_tablas.filas, this);
    TNodos->setObjectName(QStringLiteral("TNodos"));
    DSNodos = new TDataSource(this);
    DSNodos->SetDataSet(TNodos);
    TEncabezado = new TTable(dm->Conector, QStringLiteral("encabezado"), this);
    TEncabezado->setObjectName(QStringLiteral("TEncabezado"));
    ADOConnection1 = std::make_unique<ConexionLibro>();

    // This call sits between two needs: the bound boxes take DSBimestres, which must exist by now,
    // and the handlers connected below touch the buttons and the label made here.
    CrearControles();
    ConectarManejador(TBimestres, &TDataSet::AfterScroll, this, &TFPeriodo::TBimestresAfterScroll);
    // A period just saved has its identifier now: the grid shows its rows, so a load into
    // it and its file find them.
    ConectarManejador(TBimestres, &TDataSet::AfterPost, this, &TFPeriodo::TBimestresAfterScroll);
    ConectarManejador(DSBimestres, &TDataSource::StateChange, this,
                      &TFPeriodo::DSBimestresStateChange);
    // Opening, closing and deleting change the rows; a save in the grid changes a value.
    ConectarManejador(TNodos, &TDataSet::FilasCambiadas, this, &TFPeriodo::ActualizarTotales);
    ConectarManejador(TNodos, &TDataSet::AfterPost, this, &TFPeriodo::ActualizarTotales);
    // No signal has set the starting look yet, so both handlers run once by hand; without this the
    // buttons would all begin enabled and the totals line blank.
    DSBimestresStateChange();
    ActualizarTotales();
}

// Defined here because the header only declares ConexionLibro, and unique_ptr needs the full type
// to delete it.
TFPeriodo::~TFPeriodo() = default;

// icono must be a QStyle::StandardPixmap value: it travels as a plain int and is cast back
// unchecked.
QPushButton* TFPeriodo::BotonMedio(const char* nombre, const QString& texto, int icono)
{
    return CrearBotonAlto(this, nombre, texto, QStyle::StandardPixmap(icono));
}

void TFPeriodo::CrearControles()
{
    auto boton = [this](const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
        return BotonMedio(nombre, texto, icono);
    };
    BtnNuevo = boton("BtnNuevo", QStringLiteral("&Nuevo"), QStyle::SP_FileIcon);
    BtnEditar = boton("BtnEditar", QStringLiteral("Editar"), QStyle::SP_FileDialogContentsView);
    BtnEliminar = boton("BtnEliminar", QStringLiteral("Eliminar"), QStyle::SP_TrashIcon);
    BtnEliminar->setVisible(false);
    BtnGuardar = boton("BtnGuardar", QStringLiteral("Guardar"), QStyle::SP_DialogSaveButton);
    BtnCancelar = boton("BtnCancelar", QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton);
    btnBuscar = boton("btnBuscar", QStringLiteral("Buscar"), QStyle::SP_FileDialogContentsView);
    BtnCerrar = boton("BtnCerrar", QStringLiteral("&Cerrar"), QStyle::SP_DialogCloseButton);
    BandaSuperior = new QHBoxLayout;
    for (QPushButton* b : {BtnNuevo, BtnEditar, BtnEliminar, BtnGuardar, BtnCancelar, btnBuscar})
        BandaSuperior->addWidget(b);
    BandaSuperior->addStretch();
    BandaSuperior->addWidget(BtnCerrar);

    DBComboBox1 = new TDBComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    // The names are what the user sees and the digits what the column stores, paired by position,
    // so the third name stands for "3".
    DBComboBox1->FijarElementos(Periodos::Nombres(), {"1", "2", "3", "4", "5", "6"});
    DBComboBox1->Enlazar(DSBimestres, QStringLiteral("Bimestre"));
    DBComboBox2 = new TDBComboBox(this);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    const QStringList anios = Periodos::Anios(m_tablas.primerAnio);
    DBComboBox2->FijarElementos(anios, anios);
    DBComboBox2->Enlazar(DSBimestres, QStringLiteral("Anio"));
    DBEdit1 = new TDBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->Enlazar(DSBimestres, QStringLiteral("Observaciones"));
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Elegir Bimestre:"), this), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Elegir Año:"), this), 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Observaciones:"), this), 0, 2);
    campos->addWidget(DBComboBox1, 1, 0);
    campos->addWidget(DBComboBox2, 1, 1);
    campos->addWidget(DBEdit1, 1, 2);
    campos->setColumnStretch(2, 1);
    campos->setColumnMinimumWidth(0, 150);
    campos->setColumnMinimumWidth(1, 100);

    BitBtn1 = boton("BitBtn1", QStringLiteral("Cargar Excel..."), QStyle::SP_DialogOpenButton);
    BitBtn5 = boton("BitBtn5", QStringLiteral("Eliminar Aportaciones"), QStyle::SP_TrashIcon);
    FechaEm = new QDateEdit(QDate::currentDate(), this);
    FechaEm->setObjectName(QStringLiteral("FechaEm"));
    FechaEm->setCalendarPopup(true);
    FechaEm->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* fecha = new QVBoxLayout;
    fecha->setSpacing(2);
    fecha->addWidget(new QLabel(QStringLiteral("Fecha de Emisión"), this));
    fecha->addWidget(FechaEm);
    BandaMedia = new QHBoxLayout;
    BandaMedia->addWidget(BitBtn1, 0, Qt::AlignBottom);
    BandaMedia->addWidget(BitBtn5, 0, Qt::AlignBottom);
    BandaMedia->addLayout(fecha);
    BandaMedia->addStretch();

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    LblTotales = new QLabel(this);
    LblTotales->setObjectName(QStringLiteral("LblTotales"));
    LblTotales->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(BandaSuperior);
    raiz->addLayout(campos);
    raiz->addSpacing(6);
    raiz->addLayout(BandaMedia);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(LblTotales);
    resize(820, 560);

    // Turns a TDataSet method into a click handler on the period table, so the five editing
    // buttons need no method of their own in this class.
    auto tabla = [this](void (TDataSet::*metodo)()) {
        return [this, metodo] { (TBimestres->*metodo)(); };
    };
    ConectarManejador(BtnNuevo, &QPushButton::clicked, this, tabla(&TDataSet::Insert));
    ConectarManejador(BtnEditar, &QPushButton::clicked, this, tabla(&TDataSet::Edit));
    ConectarManejador(BtnEliminar, &QPushButton::clicked, this, tabla(&TDataSet::Delete));
    ConectarManejador(BtnGuardar, &QPushButton::clicked, this, tabla(&TDataSet::Post));
    ConectarManejador(BtnCancelar, &QPushButton::clicked, this, tabla(&TDataSet::Cancel));
    ConectarManejador(btnBuscar, &QPushButton::clicked, this, &TFPeriodo::btnBuscarClick);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::close);
    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TFPeriodo::BitBtn1Click);
    ConectarManejador(BitBtn5, &QPushButton::clicked, this, &TFPeriodo::BitBtn5Click);
    // Cancelar and Buscar carry no such restriction: the first drops an edit and the second only
    // moves to another period.
    for (QPushButton* b : {BtnNuevo, BtnEditar, BtnEliminar, BtnGuardar})
        Restringir(b, [this] { return TBimestres->Impedimento(); });
    // "Cargar Excel..." stays open to every role: the sheet chooser's preview writes
    // nothing, and its "Cargar" says who may load.
    Restringir(BitBtn5, Roles::MotivoCaptura(Roles::kBorrarFilas));
}

// The band already ends in a stretch, so a button added after it lands at the right edge. One that
// belongs beside the load button has to be inserted before that stretch.
void TFPeriodo::PonerBotonArchivo(QPushButton* boton)
{
    BandaMedia->addWidget(boton, 0, Qt::AlignBottom);
}

bool TFPeriodo::FilasParaArchivo()
{
    // A closed row table is taken as no current period, and an open one without rows as a period
    // with nothing to write; each case has its own message.
    if (!TNodos->Active()) {
        Mensajes::MostrarError(Periodos::kSinPeriodo, this);
        return false;
    }
    if (TNodos->IsEmpty()) {
        Mensajes::MostrarError(ArchivoLayout::kSinRegistros, this);
        return false;
    }
    return true;
}

QString TFPeriodo::NombreArchivo(const QString& tipo) const
{
    QStringList partes{tipo};
    for (const char* campo : {"Anio", "Bimestre"}) {
        const QString valor = TBimestres->FieldByName(QLatin1String(campo)).AsString();
        // Empty values are left out, dash included: "voluntarias" with year 2027 and no period
        // number gives "voluntarias-2027.txt".
        if (!valor.isEmpty()) partes << valor;
    }
    return partes.join(QLatin1Char('-')) + QStringLiteral(".txt");
}

// An exception from Open leaves before exec, so the window is then not shown.
void TFPeriodo::Abrir()
{
    TBimestres->Close();
    TBimestres->Open();
    exec();
}

// The callbacks read the period when they are called, not now, so a chooser kept across moves
// loads into whichever period is current at that time. They capture this window, and the window
// keeps a plain pointer to the chooser, so neither may be used after the other is gone.
void TFPeriodo::FijarElegirHoja(TFElegirHojaBase* elegir)
{
    m_elegir = elegir;
    m_elegir->Periodo = [this] { return PeriodoActual(); };
    m_elegir->Refrescar = [this] { RefrescarNodos(); };
    m_elegir->Importada = [this] { ImportacionTerminada(); };
}

qint64 TFPeriodo::PeriodoActual() const
{
    // The state is tested before the identifier because an inserted row has none until it is
    // posted. A period being edited keeps its own, so its rows stay in reach.
    if (!TBimestres->Active() || TBimestres->State() == EstadoDS::Insercion) return 0;
    return TBimestres->IdFila();
}

void TFPeriodo::TBimestresAfterScroll()
{
    // A period not saved yet has no identifier: its grid is empty.
    TNodos->Close();
    // The 0 of an unsaved period goes through the same filter, which leaves the row table open but
    // empty instead of closed.
    TNodos->SetFilter(QStringLiteral("IdBimestre = ?"), {PeriodoActual()});
    TNodos->SetFiltered(true);
    TNodos->Open();
}

void TFPeriodo::RefrescarNodos()
{
    // TBimestresAfterScroll turns the filter on and nothing here turns it off, so this tells
    // whether a period has been shown yet. Without the test, Open would read the rows of every
    // period.
    if (!TNodos->Filtered()) return;
    TNodos->Close();
    // The chooser also refreshes after a failed load, so an error in the reopening is dealt with
    // here and not thrown into that path.
    Mensajes::Intentar([this] { TNodos->Open(); }, this);
}

void TFPeriodo::ActualizarTotales()
{
    const qint64 periodo = PeriodoActual();
    // Reopening the rows closes them first, and that close also lands here. The Active test
    // answers it with empty totals, sparing a sum over rows that are about to be read again.
    if (!TNodos->Active() || periodo == 0) {
        LblTotales->setText(InformeCarga::TextoTotales({0, {}}, m_tablas.importes));
        return;
    }
    LblTotales->setText(InformeCarga::TextoTotales(
        InformeCarga::Sumar(*dm->Conector, m_tablas.filas, periodo, m_tablas.importes),
        m_tablas.importes));
}

// The two groups are opposites: during an insert or an edit only Guardar and Cancelar apply, so a
// search cannot leave a period with changes pending.
void TFPeriodo::DSBimestresStateChange()
{
    const bool editando = TBimestres->Editando();
    BtnGuardar->setEnabled(editando);
    BtnCancelar->setEnabled(editando);
    BtnEditar->setEnabled(!editando);
    BtnNuevo->setEnabled(!editando);
    btnBuscar->setEnabled(!editando);
}

void TFPeriodo::btnBuscarClick()
{
    m_busqueda->Reabrir();
    if (m_busqueda->exec() != QDialog::Accepted) return;
    const QVariant id = m_busqueda->IdElegido();
    // A search accepted on an empty list gives no identifier and ends here, before
    // PeriodoEncontrado.
    if (id.isNull()) return;
    // No period with that identifier any more: the current period stays.
    Mensajes::Intentar(
        [this, id] {
            TBimestres->Locate(QStringLiteral("IdBimestre"), id);
            // Locate may leave the cursor where it was, with no scroll to open the rows, so a row
            // table still closed is opened by hand.
            if (!TNodos->Active()) TBimestresAfterScroll();
        },
        this);
    // Called whether or not Locate found the period, so an override has to read the current period
    // and not assume it is the chosen one.
    PeriodoEncontrado();
}

void TFPeriodo::BitBtn1Click()
{
    // No period is asked for yet: the chooser reads it through its callback when the load needs
    // it.
    if (m_elegir) AbrirLibro(this, *ADOConnection1, *m_elegir, QStringLiteral("xlsx"));
}

void TFPeriodo::BitBtn5Click()
{
    const qint64 periodo = PeriodoActual();
    if (periodo == 0) {
        Mensajes::MostrarError(Periodos::kSinPeriodo, this);
        return;
    }
    if (!Mensajes::Confirmar(
            QStringLiteral("Esto eliminará todas las aportaciones, ¿está seguro (a)?"), this))
        return;
    // The delete goes straight to the store, past TNodos, so the grid keeps showing the old rows
    // until the refresh, which also brings the totals up to date. An exception here skips that
    // refresh.
    Periodos::EliminarFilas(*dm->Conector, m_tablas.filas, periodo);
    RefrescarNodos();
}
