#include "voluntarias/UBimestre.h"

#include "app/Periodos.h"
#include "app/Udm.h"
#include "layout/AbrirLibro.h"
#include "layout/ConexionLibro.h"
#include "plataforma/Boton.h"
#include "plataforma/ControlesDatos.h"
#include "plataforma/Dialogos.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/EscritorAnsi.h"
#include "plataforma/Mensajes.h"
#include "plataforma/Ocupado.h"
#include "plataforma/TConexion.h"
#include "plataforma/TDBGrid.h"
#include "plataforma/TTable.h"
#include "voluntarias/AportacionesVoluntarias.h"
#include "voluntarias/UBuscarBim.h"
#include "voluntarias/UElegirHoja.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFBimestre* FBimestre = nullptr;

TFBimestre::TFBimestre(QWidget* padre)
    : QDialog(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FBimestre"));
    setWindowTitle(QStringLiteral("Aportaciones Voluntarias"));
    setModal(true);

    TBimestres = new TTable(dm->Conector, QStringLiteral("Bimestres"), this);
    TBimestres->setObjectName(QStringLiteral("TBimestres"));
    DSBimestres = new TDataSource(this);
    DSBimestres->SetDataSet(TBimestres);
    TNodos = new TTable(dm->Conector, QStringLiteral("EmpleadosBim"), this);
    TNodos->setObjectName(QStringLiteral("TNodos"));
    DSNodos = new TDataSource(this);
    DSNodos->SetDataSet(TNodos);
    TEncabezado = new TTable(dm->Conector, QStringLiteral("encabezado"), this);
    TEncabezado->setObjectName(QStringLiteral("TEncabezado"));
    ADOConnection1 = std::make_unique<ConexionLibro>();

    CrearControles();
    connect(TBimestres, &TDataSet::AfterScroll, this, &TFBimestre::TBimestresAfterScroll);
    connect(DSBimestres, &TDataSource::StateChange, this, &TFBimestre::DSBimestresStateChange);
    DSBimestresStateChange();
}

TFBimestre::~TFBimestre() = default;

void TFBimestre::CrearControles()
{
    auto boton = [this](const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
        auto* b = CrearBotonAlto(this, nombre, texto, icono);
        return b;
    };
    BtnNuevo = boton("BtnNuevo", QStringLiteral("&Nuevo"), QStyle::SP_FileIcon);
    BtnEditar = boton("BtnEditar", QStringLiteral("Editar"), QStyle::SP_FileDialogContentsView);
    BtnEliminar = boton("BtnEliminar", QStringLiteral("Eliminar"), QStyle::SP_TrashIcon);
    BtnEliminar->setVisible(false);
    BtnGuardar = boton("BtnGuardar", QStringLiteral("Guardar"), QStyle::SP_DialogSaveButton);
    BtnCancelar = boton("BtnCancelar", QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton);
    btnBuscar = boton("btnBuscar", QStringLiteral("Buscar"), QStyle::SP_FileDialogContentsView);
    BtnCerrar = boton("BtnCerrar", QStringLiteral("&Cerrar"), QStyle::SP_DialogCloseButton);
    auto* arriba = new QHBoxLayout;
    for (QPushButton* b : {BtnNuevo, BtnEditar, BtnEliminar, BtnGuardar, BtnCancelar, btnBuscar})
        arriba->addWidget(b);
    arriba->addStretch();
    arriba->addWidget(BtnCerrar);

    DBComboBox1 = new TDBComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->FijarElementos(Periodos::Nombres(), {"1", "2", "3", "4", "5", "6"});
    DBComboBox1->Enlazar(DSBimestres, QStringLiteral("Bimestre"));
    DBComboBox2 = new TDBComboBox(this);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    const QStringList anios = Periodos::Anios(2013);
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
    BitBtn4 =
        boton("BitBtn4", QStringLiteral("Crear Ap. Voluntarias"), QStyle::SP_DialogSaveButton);
    auto* fecha = new QVBoxLayout;
    fecha->setSpacing(2);
    fecha->addWidget(new QLabel(QStringLiteral("Fecha de Emisión"), this));
    fecha->addWidget(FechaEm);
    auto* medio = new QHBoxLayout;
    medio->addWidget(BitBtn1, 0, Qt::AlignBottom);
    medio->addWidget(BitBtn5, 0, Qt::AlignBottom);
    medio->addLayout(fecha);
    medio->addStretch();
    medio->addWidget(BitBtn4, 0, Qt::AlignBottom);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->Enlazar(DSNodos,
                     {{QStringLiteral("NumEmp"), QStringLiteral("Número de Empleado"), 160},
                      {QStringLiteral("Ahorro_ST"), QStringLiteral("Aportación Voluntaria"), 160}});

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(arriba);
    raiz->addLayout(campos);
    raiz->addSpacing(6);
    raiz->addLayout(medio);
    raiz->addWidget(DBGrid1, 1);
    resize(820, 560);

    auto tabla = [this](void (TDataSet::*metodo)()) {
        return [this, metodo] {
            Mensajes::Intentar([this, metodo] { (TBimestres->*metodo)(); }, this);
        };
    };
    connect(BtnNuevo, &QPushButton::clicked, this, tabla(&TDataSet::Insert));
    connect(BtnEditar, &QPushButton::clicked, this, tabla(&TDataSet::Edit));
    connect(BtnEliminar, &QPushButton::clicked, this, tabla(&TDataSet::Delete));
    connect(BtnGuardar, &QPushButton::clicked, this, tabla(&TDataSet::Post));
    connect(BtnCancelar, &QPushButton::clicked, this, tabla(&TDataSet::Cancel));
    connect(btnBuscar, &QPushButton::clicked, this, &TFBimestre::btnBuscarClick);
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TFBimestre::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFBimestre::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFBimestre::BitBtn5Click);
}

qint64 TFBimestre::PeriodoActual() const
{
    if (!TBimestres->Active() || TBimestres->State() == EstadoDS::Insercion) return 0;
    return TBimestres->IdFila();
}

void TFBimestre::TBimestresAfterScroll()
{
    // A period not saved yet has no identifier: its grid is empty.
    TNodos->Close();
    TNodos->SetFilter(QStringLiteral("IdBimestre = ?"), {PeriodoActual()});
    TNodos->SetFiltered(true);
    Mensajes::Intentar([this] { TNodos->Open(); }, this);
}

void TFBimestre::RefrescarNodos()
{
    if (!TNodos->Filtered()) return;
    TNodos->Close();
    Mensajes::Intentar([this] { TNodos->Open(); }, this);
}

void TFBimestre::DSBimestresStateChange()
{
    const bool editando = TBimestres->Editando();
    BtnGuardar->setEnabled(editando);
    BtnCancelar->setEnabled(editando);
    BtnEditar->setEnabled(!editando);
    BtnNuevo->setEnabled(!editando);
    btnBuscar->setEnabled(!editando);
}

void TFBimestre::btnBuscarClick()
{
    FBuscarBim->Reabrir();
    if (FBuscarBim->exec() != QDialog::Accepted) return;
    const QVariant id = FBuscarBim->IdElegido();
    if (id.isNull()) return;
    Mensajes::Intentar([this, id] { TBimestres->Locate(QStringLiteral("IdBimestre"), id); }, this);
}

void TFBimestre::BitBtn1Click()
{
    AbrirLibro(this, *ADOConnection1, *FElegirHoja, QStringLiteral("xlsx"));
}

void TFBimestre::BitBtn4Click()
{
    if (!TNodos->Active()) {
        Mensajes::MostrarError(AportacionesVoluntarias::kSinPeriodo, this);
        return;
    }
    if (TNodos->IsEmpty()) {
        Mensajes::MostrarError(AportacionesVoluntarias::kSinRegistros, this);
        return;
    }
    const qint64 periodo = PeriodoActual();
    Mensajes::Intentar(
        [this, periodo] {
            TEncabezado->Close();
            TEncabezado->Open();
            const QString encabezado = AportacionesVoluntarias::Encabezado(
                *TEncabezado, periodo, TNodos->RecordCount(), FechaEm->date());
            const QString ruta = Dialogos::GuardarArchivo(QStringLiteral("Archivo de texto|*.txt"),
                                                          QStringLiteral("txt"), this);
            if (ruta.isEmpty()) return;
            Ocupado ocupado(this, QStringLiteral("Creando el archivo..."));
            EscritorAnsi salida(ruta);
            AportacionesVoluntarias::Escribir(*dm->Conector, periodo, encabezado, salida,
                                              ocupado.Aviso());
            salida.Cerrar();
            ocupado.Terminar();
            Mensajes::MostrarInformacion(QStringLiteral("Conversión terminada"), this);
        },
        this);
}

void TFBimestre::BitBtn5Click()
{
    const qint64 periodo = PeriodoActual();
    if (periodo == 0) {
        Mensajes::MostrarError(AportacionesVoluntarias::kSinPeriodo, this);
        return;
    }
    if (!Mensajes::Confirmar(
            QStringLiteral("Esto eliminará todas las aportaciones, ¿está seguro (a)?"), this))
        return;
    Mensajes::Intentar(
        [this, periodo] {
            AportacionesVoluntarias::Eliminar(*dm->Conector, periodo);
            RefrescarNodos();
        },
        this);
}
