#include "anexo/UImportarSiri.h"

#include "almacen/TConexion.h"
#include "anexo/AnexoA.h"
#include "anexo/Seleccion.h"
#include "anexo/UCargarCurp.h"
#include "anexo/UElegirArch.h"
#include "app/FiltroEmpleados.h"
#include "app/Periodos.h"
#include "app/Roles.h"
#include "app/Udm.h"
#include "caminos/AbrirLibro.h"
#include "caminos/ConexionLibro.h"
#include "caminos/CrearArchivo.h"
#include "caminos/RevisionLayout.h"
#include "controles/Boton.h"
#include "controles/ControlesDatos.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Restriccion.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace
{

const QVector<TModeloDatos::Columna> kColumnas{
    {QStringLiteral("NombreCom"), QStringLiteral("NombreCom"), 430},
    {QStringLiteral("Curp"), QStringLiteral("Curp"), 190},
    {QStringLiteral("Elegido"), QStringLiteral("Elegido"), 70}};

QString ColumnasLista()
{
    return FiltroEmpleados::kNombreCompleto +
           QStringLiteral(" AS NombreCom, Curp, Elegido, IdEmpleado");
}

// The table's order, which a server does not keep by itself.
const QString kOrden = QStringLiteral(" ORDER BY IdEmpleado");

QString Lista()
{
    return QStringLiteral("SELECT ") + ColumnasLista() + QStringLiteral(" FROM Empleados");
}

void Filtrar(TQuery* lista, const QString& texto)
{
    const auto consulta = FiltroEmpleados::Seleccionar(*dm->Conector, ColumnasLista(), texto);
    lista->SetSQL(consulta.sql, consulta.valores);
}

// The period lists show the year and the period's name (and the remarks of a late one).
QVariant TextoPeriodo(const TQuery& q, const QVector<QVariant>& fila)
{
    QString texto = fila.value(q.IndiceCampo(QStringLiteral("Anio"))).toString() +
                    QStringLiteral(" - ") +
                    Periodos::Nombre(fila.value(q.IndiceCampo(QStringLiteral("Bimestre"))).toInt());
    const int obs = q.IndiceCampo(QStringLiteral("Observaciones"));
    if (obs >= 0 && !fila.value(obs).toString().isEmpty())
        texto += QStringLiteral(" - ") + fila.value(obs).toString();
    return texto;
}

// The chosen period of a list, or nothing.
std::optional<qint64> Elegido(TDBLookupComboBox* lista)
{
    const QVariant clave = lista->KeyValue();
    if (!clave.isValid() || clave.isNull()) return std::nullopt;
    return clave.toLongLong();
}

} // namespace

TFImportarSIRI::TFImportarSIRI(QWidget* padre)
    : QDialog(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FImportarSIRI"));
    setWindowTitle(QStringLiteral("Importar datos de SIRI"));
    setModal(true);

    QElegidos = new TQuery(dm->Conector, this);
    QElegidos->setObjectName(QStringLiteral("QElegidos"));
    // The mark is the one column the list edits; it is stored at once.
    QElegidos->FijarActualizable(QStringLiteral("Empleados"), QStringLiteral("IdEmpleado"),
                                 {QStringLiteral("Elegido")});
    DSElegidos = new TDataSource(this);
    DSElegidos->SetDataSet(QElegidos);
    TBim = new TQuery(dm->Conector, this);
    TBim->setObjectName(QStringLiteral("TBim"));
    TBim->SetSQL(QStringLiteral("SELECT IdBimestre, Anio, Bimestre FROM Bimestres "
                                "ORDER BY Anio, Bimestre, IdBimestre"));
    TBim->AgregarCalculado(QStringLiteral("Texto"), TextoPeriodo);
    DSBim = new TDataSource(this);
    DSBim->SetDataSet(TBim);
    TExtem = new TQuery(dm->Conector, this);
    TExtem->setObjectName(QStringLiteral("TExtem"));
    TExtem->SetSQL(QStringLiteral("SELECT IdBimestre, Anio, Bimestre, Observaciones FROM "
                                  "BimestresExt ORDER BY Anio, Bimestre, IdBimestre"));
    TExtem->AgregarCalculado(QStringLiteral("Texto"), TextoPeriodo);
    DSExtem = new TDataSource(this);
    DSExtem->SetDataSet(TExtem);
    ADOConnection1 = std::make_unique<ConexionLibro>();

    CrearControles();
    FijarForma(Forma::Todos);
}

TFImportarSIRI::~TFImportarSIRI() = default;

void TFImportarSIRI::CrearControles()
{
    auto boton = [this](const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
        return CrearBoton(this, nombre, texto, icono);
    };
    auto casilla = [this](const char* nombre, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    BitBtn1 = boton("BitBtn1", QStringLiteral("Cargar excel"), QStyle::SP_DialogOpenButton);
    BitBtn2 = boton("BitBtn2", QStringLiteral("Exportar Anexo A"), QStyle::SP_DialogSaveButton);
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumHeight(40);
    CBbajas = casilla("CBbajas", QStringLiteral("Ignorar Bajas"));
    CBbajas->setChecked(true);
    CBViv = casilla("CBViv", QStringLiteral("Sin vivienda"));
    CBSoloViv = casilla("CBSoloViv", QStringLiteral("Sólo vivienda"));
    auto* casillas = new QVBoxLayout;
    casillas->setSpacing(2);
    for (QCheckBox* c : {CBbajas, CBViv, CBSoloViv})
        casillas->addWidget(c);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(BitBtn1, 0, Qt::AlignTop);
    fila1->addWidget(BitBtn2, 0, Qt::AlignTop);
    fila1->addStretch();
    fila1->addLayout(casillas);

    DTFecha = new QDateEdit(QDate::currentDate(), this);
    DTFecha->setObjectName(QStringLiteral("DTFecha"));
    DTFecha->setCalendarPopup(true);
    DTFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    CBAhorro = casilla("CBAhorro", QStringLiteral("Exportar Ahorro Solidario"));
    DBLookupComboBox1 = new TDBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->Enlazar(DSBim, QStringLiteral("Texto"), QStringLiteral("IdBimestre"));
    CBExten = casilla("CBExten", QStringLiteral("Exportar Extemporanea"));
    DBLookupComboBox2 = new TDBLookupComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->Enlazar(DSExtem, QStringLiteral("Texto"), QStringLiteral("IdBimestre"));
    auto* fila2 = new QGridLayout;
    fila2->addWidget(new QLabel(QStringLiteral("Fecha del anexo"), this), 0, 0);
    fila2->addWidget(DTFecha, 1, 0);
    fila2->addWidget(CBAhorro, 0, 1);
    fila2->addWidget(DBLookupComboBox1, 1, 1);
    fila2->addWidget(CBExten, 0, 2);
    fila2->addWidget(DBLookupComboBox2, 1, 2);
    fila2->setColumnMinimumWidth(0, 130);
    fila2->setColumnStretch(1, 1);
    fila2->setColumnStretch(2, 2);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn3 = boton("BitBtn3", QStringLiteral("Cargar curps"), QStyle::SP_FileDialogDetailedView);
    BitBtn4 = boton("BitBtn4", QStringLiteral("Solidario"), QStyle::SP_DialogApplyButton);
    BitBtn5 = boton("BitBtn5", QStringLiteral("extemporaneos"), QStyle::SP_DialogApplyButton);
    BitBtn6 = boton("BitBtn6", QStringLiteral("Todos"), QStyle::SP_DialogYesButton);
    BitBtn7 = boton("BitBtn7", QStringLiteral("Ninguno"), QStyle::SP_DialogNoButton);
    auto* fila3 = new QHBoxLayout;
    fila3->addWidget(Edit1, 1);
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7})
        fila3->addWidget(b);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->Enlazar(DSElegidos, kColumnas);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(110);
    BitBtn8 = boton("BitBtn8", QStringLiteral("verificar bajas"), QStyle::SP_FileDialogInfoView);
    BitBtn9 = boton("BitBtn9", QStringLiteral("&Salir"), QStyle::SP_DialogCloseButton);
    auto* fila5 = new QHBoxLayout;
    fila5->addWidget(Memo1, 1);
    fila5->addWidget(BitBtn8, 0, Qt::AlignTop);
    fila5->addWidget(BitBtn9, 0, Qt::AlignBottom);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(fila1);
    raiz->addLayout(fila2);
    raiz->addLayout(fila3);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(fila5);
    resize(865, 498);

    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn1Click);
    ConectarManejador(BitBtn2, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn2Click);
    ConectarManejador(BitBtn3, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn3Click);
    ConectarManejador(BitBtn4, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn4Click);
    ConectarManejador(BitBtn5, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn5Click);
    ConectarManejador(BitBtn6, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn6Click);
    ConectarManejador(BitBtn7, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn7Click);
    ConectarManejador(BitBtn8, &QPushButton::clicked, this, &TFImportarSIRI::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &QDialog::close);
    // "Cargar Excel..." stays open to every role: the sheet chooser's preview writes
    // nothing, and its "Cargar" says who may load.
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7})
        Restringir(b, Roles::MotivoCaptura(Roles::kSeleccionar));
    ConectarManejador(Edit1, &QLineEdit::textChanged, this, &TFImportarSIRI::Edit1Change);
}

void TFImportarSIRI::FijarVentanas(TFElegirArch* elegir, TFCargarCurp* curps)
{
    m_elegir = elegir;
    m_curps = curps;
}

void TFImportarSIRI::FijarForma(Forma forma)
{
    m_forma = forma;
    QElegidos->Close();
    switch (forma) {
    case Forma::Todos:
        QElegidos->SetSQL(Lista() + kOrden);
        break;
    case Forma::Filtro:
        break; // made at each opening, see ReabrirLista
    case Forma::Elegidos:
        QElegidos->SetSQL(Lista() + QStringLiteral(" WHERE Elegido <> 0") + kOrden);
        break;
    case Forma::ElegidosCompletos:
        QElegidos->SetSQL(QStringLiteral("SELECT * FROM Empleados WHERE Elegido <> 0") + kOrden);
        break;
    }
    // The form with all columns shows every column of Empleados.
    DBGrid1->Modelo()->SetColumnas(
        forma == Forma::ElegidosCompletos ? QVector<TModeloDatos::Columna>{} : kColumnas);
}

void TFImportarSIRI::ReabrirLista()
{
    QElegidos->Close();
    // The filter's statement is made anew: which trigrams hold a short text may have changed.
    if (m_forma == Forma::Filtro) Filtrar(QElegidos, Edit1->text());
    Mensajes::Intentar([this] { QElegidos->Open(); }, this);
}

void TFImportarSIRI::ReabrirPeriodos()
{
    // Periods made since the last showing are offered too.
    for (TQuery* q : {TBim, TExtem}) {
        q->Close();
        if (!Mensajes::Intentar([q] { q->Open(); }, this)) return;
    }
}

void TFImportarSIRI::Abrir()
{
    ReabrirLista();
    ReabrirPeriodos();
    exec();
}

bool TFImportarSIRI::Marcar(const std::function<void()>& cambio)
{
    const bool bien = Mensajes::Intentar(cambio, this);
    ReabrirLista();
    return bien;
}

void TFImportarSIRI::BitBtn1Click()
{
    if (m_elegir) AbrirLibro(this, *ADOConnection1, *m_elegir);
}

void TFImportarSIRI::BitBtn2Click()
{
    OpcionesAnexo opciones;
    opciones.fecha = DTFecha->date();
    opciones.ignorarBajas = CBbajas->isChecked();
    opciones.sinVivienda = CBViv->isChecked();
    opciones.soloVivienda = CBSoloViv->isChecked();
    // A ticked period option needs its period before any file is made.
    if (CBAhorro->isChecked()) {
        opciones.ahorroSolidario = Elegido(DBLookupComboBox1);
        if (!opciones.ahorroSolidario) {
            Mensajes::MostrarError(Seleccion::kSinBimestre, this);
            return;
        }
    }
    if (CBExten->isChecked()) {
        opciones.extemporanea = Elegido(DBLookupComboBox2);
        if (!opciones.extemporanea) {
            Mensajes::MostrarError(Seleccion::kSinBimestreExt, this);
            return;
        }
    }
    QStringList curps;
    PedidoArchivo pedido;
    pedido.nombre = QStringLiteral("anexo-%1.txt").arg(opciones.fecha.toString(Qt::ISODate));
    pedido.registro = AnexoA::Registro(opciones);
    pedido.escribir = [&](EscritorAnsi& salida, const AvisoProgreso& aviso) {
        return AnexoA::CrearArchivo(
            *dm->Conector, opciones, salida, [&curps](const QString& c) { curps << c; }, aviso);
    };
    pedido.revisar = [&](TotalesLayout& contenido) {
        return AnexoA::Revisar(*dm->Conector, opciones, &contenido);
    };
    CrearArchivoLayout(this, pedido);
    if (!curps.isEmpty()) Memo1->appendPlainText(curps.join(QLatin1Char('\n')));
    // Cancelled or not, the list shows the chosen employees afterwards.
    FijarForma(Forma::Elegidos);
    ReabrirLista();
}

void TFImportarSIRI::BitBtn3Click()
{
    if (!m_curps) return;
    m_curps->exec();
    ReabrirLista();
}

void TFImportarSIRI::MarcarPeriodo(TDBLookupComboBox* lista, const QString& sinPeriodo,
                                   void (*marcar)(TConexion&, qint64))
{
    const auto periodo = Elegido(lista);
    if (!periodo) {
        Mensajes::MostrarError(sinPeriodo, this);
        return;
    }
    if (Marcar([&] { marcar(*dm->Conector, *periodo); }))
        Mensajes::MostrarInformacion(QStringLiteral("hecho"), this);
}

void TFImportarSIRI::BitBtn4Click()
{
    MarcarPeriodo(DBLookupComboBox1, Seleccion::kSinBimestre, &Seleccion::Solidario);
}

void TFImportarSIRI::BitBtn5Click()
{
    MarcarPeriodo(DBLookupComboBox2, Seleccion::kSinBimestreExt, &Seleccion::Extemporaneos);
}

void TFImportarSIRI::BitBtn6Click()
{
    Marcar([] { Seleccion::Todos(*dm->Conector); });
}

void TFImportarSIRI::BitBtn7Click()
{
    Marcar([] { Seleccion::Ninguno(*dm->Conector); });
}

void TFImportarSIRI::BitBtn8Click()
{
    FijarForma(Forma::ElegidosCompletos);
    ReabrirLista();
    QStringList lineas;
    Mensajes::Intentar(
        [&] {
            Seleccion::VerificarBajas(*dm->Conector, [&lineas](const QString& l) { lineas << l; });
        },
        this);
    if (!lineas.isEmpty()) Memo1->appendPlainText(lineas.join(QLatin1Char('\n')));
}

void TFImportarSIRI::Edit1Change()
{
    FijarForma(Forma::Filtro);
    ReabrirLista();
}
