/*
 * Shows one employee at a time in bound controls and serves as the hub from which the other
 * windows are opened. The navigator row and the state changes of the data source both end in
 * NavegadorClick, which acts on TEmpleados. The window buttons do not open anything themselves: a
 * click becomes a signal of this window, and connecting to that signal is what enables its button.
 * The search dialog is handed in from outside and gives back an identifier to locate. Closing the
 * window backs up a connected store and ends the program.
 */
#include "catalogos/UPrincipal.h"

#include "almacen/TConexion.h"
#include "app/ClavesPersona.h"
#include "app/Respaldos.h"

#include "app/Terminacion.h"
#include "app/Udm.h"
#include "catalogos/UBuscarEmp.h"
#include "controles/Boton.h"
#include "controles/ControlesDatos.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Ocupado.h"
#include "datos/TQuery.h"
#include "datos/TTable.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The position decides the key, which is the index plus one: JALISCO at index 13 gets "14".
// Reordering or inserting names would attach existing keys to other states. The loop that reads
// this list has a fixed count of 32, so the two must change together.
const char* const kEstados[] = {"AGUASCALIENTES", "BAJA CALIFORNIA", "BAJA CALIFORNIA SUR",
                                "CAMPECHE",       "COAHUILA",        "COLIMA",
                                "CHIAPAS",        "CHIHUAHUA",       "DISTRITO FEDERAL",
                                "DURANGO",        "GUANAJUATO",      "GUERRERO",
                                "HIDALGO",        "JALISCO",         "MÉXICO",
                                "MICHOACÁN",      "MORELOS",         "NAYARIT",
                                "NUEVO LEÓN",     "OAXACA",          "PUEBLA",
                                "QUERÉTARO",      "QUINTANA ROO",    "SAN LUIS POTOSÍ",
                                "SINALOA",        "SONORA",          "TABASCO",
                                "TAMAULIPAS",     "TLAXCALA",        "VERACRUZ",
                                "YUCATÁN",        "ZACATECAS"};

// A label over its control, as one cell of a row of fields.
QWidget* Campo(QWidget* padre, const QString& texto, QWidget* control)
{
    // Adding the control to this layout makes celda its parent, whatever parent it was created
    // with.
    auto* celda = new QWidget(padre);
    auto* v = new QVBoxLayout(celda);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* etiqueta = new QLabel(texto, celda);
    etiqueta->setBuddy(control);
    v->addWidget(etiqueta);
    v->addWidget(control);
    return celda;
}

} // namespace

// The table and its source come before CrearControles because the controls bind to them. The state
// handler is connected after it, since it works on the navigator buttons. Opening comes last, so
// that the whole window is in place when the first data or an error arrives.
TFPrincipal::TFPrincipal(QWidget* padre) : QWidget(padre, Qt::Window)
{
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QStringLiteral("Identífiquese"));
    // Qt normally shows tooltips only in the active window; with this attribute the warning signs
    // explain themselves in an inactive one too.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    TEmpleados = new TTable(dm->Conector, QStringLiteral("Empleados"), this);
    TEmpleados->setObjectName(QStringLiteral("TEmpleados"));
    DSEmpleados = new TDataSource(this);
    DSEmpleados->setObjectName(QStringLiteral("DSEmpleados"));
    DSEmpleados->SetDataSet(TEmpleados);
    CrearControles();
    ConectarManejador(DSEmpleados, &TDataSource::StateChange, this,
                      &TFPrincipal::DSEmpleadosStateChange);
    // Created at start-up: a store that could not be opened shows its error here.
    Mensajes::Intentar([this] { TEmpleados->Open(); }, this);
}

// The icon arrives as an int because the header does not include QStyle; callers must pass a
// QStyle::StandardPixmap value, which is cast back here.
QPushButton* TFPrincipal::BotonInferior(const char* nombre, const QString& texto, int icono)
{
    auto* b = CrearBoton(this, nombre, texto, QStyle::StandardPixmap(icono));
    b->setMinimumHeight(34);
    return b;
}

// Puts the box and its sign in one frame that can stand as a single cell of a row. The function
// revisar returns the reason for a refusal, or an empty text when the value passes; that one text
// serves as the tooltip and decides whether the sign shows.
QWidget* TFPrincipal::ConAviso(QLineEdit* caja, QLabel* aviso, QString (*revisar)(const QString&))
{
    // A key that fails its check is only marked: the store keeps what was typed.
    auto* marco = new QWidget(this);
    auto* h = new QHBoxLayout(marco);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(caja, 1);
    // The sign takes two thirds of the box's height in whole pixels: a box of 24 gives a sign of
    // 16.
    const int lado = caja->sizeHint().height() * 2 / 3;
    aviso->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(lado, lado));
    aviso->setFixedWidth(lado);
    h->addWidget(aviso);
    auto actualizar = [caja, aviso, revisar] {
        const QString valor = caja->text().trimmed();
        // A blank value, or one of spaces alone, is not checked, so an employee without the key
        // shows no warning.
        const QString motivo = valor.isEmpty() ? QString() : revisar(valor);
        aviso->setToolTip(motivo);
        // Hidden keeps its room, so the boxes do not move from one employee to another.
        aviso->setVisible(!motivo.isEmpty());
    };
    // Set before the first run of actualizar, so a sign that starts hidden already holds its
    // place.
    QSizePolicy politica = aviso->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    aviso->setSizePolicy(politica);
    ConectarManejador(caja, &QLineEdit::textChanged, aviso, actualizar);
    // textChanged reports only later changes; this call settles the sign for the text the box has
    // now.
    actualizar();
    return marco;
}

// Works from top to bottom: the navigator and search, the rows of fields, then the window buttons.
// Rows are filled from the member pointers, so each control has to be created before the row that
// shows it. The loop over BotonesVentana must likewise come after the buttons it lists.
void TFPrincipal::CrearControles()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    Navegador = CrearNavegador(this, arriba, true);
    ConectarNavegador(Navegador, this, [this](AccionNavegador a) { NavegadorClick(a); });
    arriba->addStretch();
    BitBtn3 =
        BotonInferior("BitBtn3", QStringLiteral("&Buscar..."), QStyle::SP_FileDialogContentsView);
    arriba->addWidget(BitBtn3);
    // The registers and the store's upkeep, beside the search: the row of window buttons
    // below stays as it is.
    BtnRegistros = new QToolButton(this);
    BtnRegistros->setObjectName(QStringLiteral("BtnRegistros"));
    BtnRegistros->setText(QStringLiteral("Registros"));
    BtnRegistros->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    BtnRegistros->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnRegistros->setPopupMode(QToolButton::InstantPopup);
    BtnRegistros->setMinimumHeight(34);
    // The menu is owned by the button and starts empty, which is why the button is disabled until
    // AgregarRegistro adds the first entry.
    MenuRegistros = new QMenu(BtnRegistros);
    MenuRegistros->setObjectName(QStringLiteral("MenuRegistros"));
    BtnRegistros->setMenu(MenuRegistros);
    BtnRegistros->setEnabled(false);
    arriba->addWidget(BtnRegistros);
    raiz->addLayout(arriba);

    // Creates a box and binds it to a field of the current employee. The numbers in the names do
    // not follow the screen: DBEdit8 holds Rfc and is placed before DBEdit7.
    auto edit = [this](const char* nombre, const QString& campo) {
        auto* e = new TDBEdit(this);
        e->setObjectName(QLatin1String(nombre));
        e->Enlazar(DSEmpleados, campo);
        return e;
    };
    DBEdit1 = edit("DBEdit1", QStringLiteral("Nombres"));
    DBEdit2 = edit("DBEdit2", QStringLiteral("Apaterno"));
    DBEdit3 = edit("DBEdit3", QStringLiteral("Amaterno"));
    DBEdit4 = edit("DBEdit4", QStringLiteral("NumEmp"));
    DBEdit5 = edit("DBEdit5", QStringLiteral("NSS"));
    DBEdit6 = edit("DBEdit6", QStringLiteral("Curp"));
    DBEdit8 = edit("DBEdit8", QStringLiteral("Rfc"));
    DBEdit7 = edit("DBEdit7", QStringLiteral("Cve_ramo"));
    DBEdit9 = edit("DBEdit9", QStringLiteral("Cve_Pagaduria"));
    DBEdit10 = edit("DBEdit10", QStringLiteral("Curp_2"));
    JvDBDateTimePicker1 = new TDBDateTimePicker(this);
    JvDBDateTimePicker1->setObjectName(QStringLiteral("JvDBDateTimePicker1"));
    JvDBDateTimePicker1->Enlazar(DSEmpleados, QStringLiteral("Fecha_nac"));

    JvDBComboBox1 = new TDBComboBox(this);
    JvDBComboBox1->setObjectName(QStringLiteral("JvDBComboBox1"));
    QStringList estados, claves;
    // Keys run from "1" to "32" in step with the names, so both lists have equal length and match
    // by position.
    for (int i = 0; i < 32; ++i) {
        estados << QString::fromUtf8(kEstados[i]);
        claves << QString::number(i + 1);
    }
    JvDBComboBox1->FijarElementos(estados, claves);
    JvDBComboBox1->Enlazar(DSEmpleados, QStringLiteral("Entidad_Nac"));
    JvDBComboBox3 = new TDBComboBox(this);
    JvDBComboBox3->setObjectName(QStringLiteral("JvDBComboBox3"));
    // Texts and keys are paired by position: "Masculino" goes with "M" and "Femenino" with "F".
    // Changing the order of one list alone would swap their meaning.
    JvDBComboBox3->FijarElementos({QStringLiteral("Masculino"), QStringLiteral("Femenino")},
                                  {QStringLiteral("M"), QStringLiteral("F")});
    JvDBComboBox3->Enlazar(DSEmpleados, QStringLiteral("Sexo"));
    JvDBComboBox2 = new TDBComboBox(this);
    JvDBComboBox2->setObjectName(QStringLiteral("JvDBComboBox2"));
    // "0" stands for Soltero and "1" for Casado, again by position.
    JvDBComboBox2->FijarElementos({QStringLiteral("Soltero"), QStringLiteral("Casado")},
                                  {QStringLiteral("0"), QStringLiteral("1")});
    JvDBComboBox2->Enlazar(DSEmpleados, QStringLiteral("EdoCivil"));
    DBEdit11 = edit("DBEdit11", QStringLiteral("Domicilio"));
    DBEdit12 = edit("DBEdit12", QStringLiteral("Colonia"));
    DBEdit13 = edit("DBEdit13", QStringLiteral("Poblacion"));

    // Every cell gets the same stretch, so the fields of a row share its width evenly, whether it
    // has three, four or five of them.
    auto fila = [this, raiz](std::initializer_list<std::pair<QString, QWidget*>> celdas) {
        auto* h = new QHBoxLayout;
        for (const auto& [texto, control] : celdas)
            h->addWidget(Campo(this, texto, control), 1);
        raiz->addLayout(h);
    };
    fila({{QStringLiteral("Nombre (s)"), DBEdit1},
          {QStringLiteral("Apellido Paterno"), DBEdit2},
          {QStringLiteral("Apellido Materno"), DBEdit3}});
    // The signs must exist before the next row is built, because ConAviso uses them while the list
    // of cells is being put together.
    AvisoNss = new QLabel(this);
    AvisoCurp = new QLabel(this);
    AvisoRfc = new QLabel(this);
    fila({{QStringLiteral("Número de Empleado"), DBEdit4},
          {QStringLiteral("NSS"), ConAviso(DBEdit5, AvisoNss, &ClavesPersona::RevisarNss)},
          {QStringLiteral("CURP"), ConAviso(DBEdit6, AvisoCurp, &ClavesPersona::RevisarCurp)},
          {QStringLiteral("RFC"), ConAviso(DBEdit8, AvisoRfc, &ClavesPersona::RevisarRfc)},
          {QStringLiteral("Clave de Ramo"), DBEdit7}});
    fila({{QStringLiteral("Clave de Pagaduría"), DBEdit9},
          {QStringLiteral("CURP (Error)"), DBEdit10},
          {QStringLiteral("Fecha de Nacimiento"), JvDBDateTimePicker1},
          {QStringLiteral("Entidad de Nacimiento"), JvDBComboBox1},
          {QStringLiteral("Sexo"), JvDBComboBox3}});
    fila({{QStringLiteral("Estado Civil"), JvDBComboBox2},
          {QStringLiteral("Domicilio"), DBEdit11},
          {QStringLiteral("Colonia"), DBEdit12},
          {QStringLiteral("Población"), DBEdit13}});
    raiz->addStretch();

    auto* abajo = new QHBoxLayout;
    BitBtn2 = BotonInferior("BitBtn2", QStringLiteral("Ap. Voluntarias"),
                            QStyle::SP_FileDialogDetailedView);
    BitBtn7 = BotonInferior("BitBtn7", QStringLiteral("Pagos Extemporaneos"),
                            QStyle::SP_FileDialogListView);
    BitBtn5 = BotonInferior("BitBtn5", QStringLiteral("Encabezado"), QStyle::SP_FileDialogInfoView);
    BitBtn6 = BotonInferior("BitBtn6", QStringLiteral("Usuarios"), QStyle::SP_DirHomeIcon);
    BitBtn9 = BotonInferior("BitBtn9", QStringLiteral("Bajas"), QStyle::SP_BrowserStop);
    BitBtn8 = BotonInferior("BitBtn8", QStringLiteral("Importar..."), QStyle::SP_ArrowDown);
    BitBtn4 =
        BotonInferior("BitBtn4", QStringLiteral("Acerca de..."), QStyle::SP_MessageBoxInformation);
    BitBtn1 = BotonInferior("BitBtn1", QStringLiteral("Salir"), QStyle::SP_DialogCloseButton);
    for (QPushButton* b : {BitBtn2, BitBtn7, BitBtn5, BitBtn6, BitBtn9, BitBtn8, BitBtn4, BitBtn1})
        abajo->addWidget(b);
    raiz->addLayout(abajo);

    // The click is connected straight to a signal of this window, so no handler stands in between.
    // Each button then starts disabled and waits for connectNotify. "Buscar" and "Salir" are not
    // in this list and stay enabled.
    for (const auto& [boton, senal] : BotonesVentana()) {
        ConectarManejador(boton, &QPushButton::clicked, this, senal);
        boton->setEnabled(false);
    }
    RestringirNavegador(Navegador, TEmpleados);
    ConectarManejador(BitBtn3, &QPushButton::clicked, this, &TFPrincipal::BitBtn3Click);
    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TFPrincipal::BitBtn1Click);
    resize(980, 420);
}

// The one place that pairs a button with its signal. Both the wiring in CrearControles and
// connectNotify read it, so a new window button needs an entry here to be forwarded and enabled.
// It reads the member pointers, which must already be set.
QVector<std::pair<QPushButton*, void (TFPrincipal::*)()>> TFPrincipal::BotonesVentana() const
{
    return {{BitBtn2, &TFPrincipal::BitBtn2Click}, {BitBtn7, &TFPrincipal::BitBtn7Click},
            {BitBtn5, &TFPrincipal::BitBtn5Click}, {BitBtn6, &TFPrincipal::BitBtn6Click},
            {BitBtn9, &TFPrincipal::BitBtn9Click}, {BitBtn8, &TFPrincipal::BitBtn8Click},
            {BitBtn4, &TFPrincipal::BitBtn4Click}};
}

// Qt calls this whenever something connects to a signal of this object. Connecting to
// BitBtn5Click, for example, enables "Encabezado"; a signal that is not in the list changes
// nothing. The buttons must exist by then, so nothing may connect to these signals before
// CrearControles has run.
void TFPrincipal::connectNotify(const QMetaMethod& senal)
{
    for (const auto& [boton, propia] : BotonesVentana())
        if (senal == QMetaMethod::fromSignal(propia)) boton->setEnabled(true);
}

void TFPrincipal::NavegadorClick(AccionNavegador accion)
{
    NavegarTabla(accion, TEmpleados, Navegador);
}

// Brings the navigator into its editing state when the table enters edit by another way than the
// "Editar" button. The action calls Edit again on a table already in edit, so that call must not
// announce a new state change, or the two would call each other without end. Other states are
// ignored here.
void TFPrincipal::DSEmpleadosStateChange()
{
    if (TEmpleados->State() == EstadoDS::Edicion) NavegadorClick(AccionNavegador::Editar);
}

void TFPrincipal::BitBtn3Click()
{
    // Until FijarBusqueda has supplied a dialog, the button does nothing.
    if (!m_busqueda) return;
    const QVariant id = m_busqueda->Elegir(QStringLiteral("IdEmpleado"));
    // Null means that nothing was chosen, so the current employee stays in place.
    if (id.isNull()) return;
    TEmpleados->Locate(QStringLiteral("IdEmpleado"), id);
}

// Goes through closeEvent, so this button and the window's own close button end the program in the
// same way.
void TFPrincipal::BitBtn1Click()
{
    close();
}

void TFPrincipal::closeEvent(QCloseEvent* e)
{
    // Ends the program without a question; a pending edit is not saved. The signed-in
    // session ends with a backup of the store (none when it cannot be made: the sign-in said
    // why).
    e->accept();
    // With no data module or no open connection there is nothing to back up, and the program goes
    // straight to its end.
    if (dm && dm->Conector->Conectado()) {
        // Lives until the closing brace, so it covers the backup and is gone before Terminar runs.
        Ocupado ocupado(this, QStringLiteral("Respaldando la base..."));
        Respaldos::Automatico(*dm->Conector);
    }
    Terminacion::Terminar();
}

// The menu owns the returned action; the caller only connects it. The button is enabled again on
// each call, which does no harm after the first.
QAction* TFPrincipal::AgregarRegistro(const char* nombre, const QString& texto)
{
    QAction* accion = MenuRegistros->addAction(texto);
    accion->setObjectName(QLatin1String(nombre));
    BtnRegistros->setEnabled(true);
    return accion;
}
