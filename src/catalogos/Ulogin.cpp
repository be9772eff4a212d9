#include "catalogos/Ulogin.h"

#include "almacen/DireccionPg.h"
#include "almacen/TConexion.h"
#include "app/Acceso.h"
#include "app/Almacen.h"
#include "app/Respaldos.h"
#include "app/Roles.h"
#include "app/Sesion.h"
#include "app/Terminacion.h"
#include "app/Uconexion.h"
#include "app/Udm.h"
#include "base/ErrorOperacion.h"
#include "controles/Boton.h"
#include "controles/ControlesDatos.h"
#include "controles/Imagenes.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "datos/TTable.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace
{
QString TextoEspera(qint64 milisegundos)
{
    const qint64 segundos = (milisegundos + 999) / 1000;
    return QStringLiteral("Espere %1 %2 antes de volver a intentar.")
        .arg(segundos)
        .arg(segundos == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}
} // namespace

// A tool window gets no taskbar button of its own; the hub has one.
TForm1::TForm1(QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Bienvenido, identifíquese"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Imagenes::Emblema(128));
    Image1->setFixedSize(128, 128);

    Label1 = new QLabel(QStringLiteral("Usuario:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBLookupComboBox1 = new TDBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(220);
    Label2 = new QLabel(QStringLiteral("Contraseña:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);

    LabelBase = new QLabel(this);
    LabelBase->setObjectName(QStringLiteral("LabelBase"));
    LabelBase->setEnabled(false); // a quiet note, not a field
    LabelBase->hide();

    LabelAviso = new QLabel(this);
    LabelAviso->setObjectName(QStringLiteral("LabelAviso"));
    LabelAviso->setWordWrap(true);
    LabelAviso->setFixedWidth(340);
    LabelAviso->hide();

    LabelEspera = new QLabel(this);
    LabelEspera->setObjectName(QStringLiteral("LabelEspera"));
    LabelEspera->hide();
    TimerEspera = new QTimer(this);
    TimerEspera->setObjectName(QStringLiteral("TimerEspera"));
    TimerEspera->setInterval(200);

    BitBtn1 =
        CrearBoton(this, "BitBtn1", QStringLiteral("Aceptar"), QStyle::SP_DialogOkButton, true);
    BitBtn2 =
        CrearBoton(this, "BitBtn2", QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton);

    auto* campos = new QGridLayout;
    campos->addWidget(Label1, 0, 0);
    campos->addWidget(DBLookupComboBox1, 0, 1);
    campos->addWidget(Label2, 1, 0);
    campos->addWidget(Password, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* derecha = new QVBoxLayout;
    derecha->addStretch();
    derecha->addLayout(campos);
    derecha->addWidget(LabelBase);
    derecha->addWidget(LabelAviso);
    derecha->addWidget(LabelEspera);
    derecha->addStretch();
    derecha->addLayout(botones);
    auto* todo = new QHBoxLayout(this);
    todo->addWidget(Image1, 0, Qt::AlignTop);
    todo->addSpacing(12);
    todo->addLayout(derecha);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    ConectarManejador(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    ConectarManejador(DBLookupComboBox1, &TDBLookupComboBox::CloseUp, this,
                      [this] { Password->setFocus(); });
    ConectarManejador(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
                      &TForm1::ActualizarEspera);
    ConectarManejador(TimerEspera, &QTimer::timeout, this, &TForm1::ActualizarEspera);

    DBLookupComboBox1->Enlazar(dm->DSUsuario, QStringLiteral("Usuario"), QStringLiteral("ide"));
    FormCreate();
}

TForm1::~TForm1()
{
    // The list closes its popup while the children are destroyed, after this window's own
    // members are gone: nothing of this window may answer it then.
    QObject::disconnect(DBLookupComboBox1, nullptr, this, nullptr);
}

void TForm1::FormCreate()
{
    // Nobody has signed in to this program yet.
    Sesion::FijarQuien(QString());
    Sesion::FijarRol(Sesion::Rol::Administrador);
    QString motivo, ruta;
    const bool conectada =
        ConectarBD(*dm->Conector, QStringLiteral("valtiner"), QString(), &motivo, &ruta);
    if (!ruta.isEmpty()) {
        // A long path is cut in the middle; the whole of it is in the tip.
        const QString texto = QStringLiteral("Base: ") + QDir::toNativeSeparators(ruta);
        LabelBase->setText(LabelBase->fontMetrics().elidedText(texto, Qt::ElideMiddle, 340));
        LabelBase->setToolTip(texto);
        LabelBase->show();
    }
    if (conectada) {
        // The program leaves the rights as they are: they are the owner's to change.
        QStringList avisos;
        for (const QString& aviso :
             {Almacen::AvisoPermisos(*dm->Conector), Almacen::AvisoActualizacion(*dm->Conector),
              Respaldos::AvisoEspacio(dm->Conector->Ruta())})
            if (!aviso.isEmpty()) avisos << aviso;
        if (!avisos.isEmpty()) {
            LabelAviso->setText(avisos.join(QLatin1Char('\n')));
            LabelAviso->show();
        }
        Mensajes::Intentar([] { dm->TUsuario->Open(); }, this);
        ActualizarEspera();
        return;
    }
    // A wrong configuration or a server's refusal says what to mend; a store file, the usual
    // words, and why it did not open when it is there (damaged, read-only, disk full...).
    QString texto = QStringLiteral("Error de conexión con la BD");
    if (!motivo.isEmpty())
        texto =
            ruta.isEmpty() || DireccionPg::Es(ruta) ? motivo : texto + QLatin1Char('\n') + motivo;
    Mensajes::MostrarError(texto, this);
}

void TForm1::ActualizarEspera()
{
    const qint64 espera = Acceso::Espera(*dm->Conector, DBLookupComboBox1->currentText());
    BitBtn1->setEnabled(espera <= 0);
    LabelEspera->setVisible(espera > 0);
    if (espera <= 0) {
        TimerEspera->stop();
        return;
    }
    LabelEspera->setText(TextoEspera(espera));
    if (!TimerEspera->isActive()) TimerEspera->start();
}

void TForm1::BitBtn1Click()
{
    Acceso::Intento intento;
    if (!Mensajes::Intentar(
            [&] {
                intento = Acceso::Entrar(*dm->Conector, DBLookupComboBox1->currentText(),
                                         Password->text());
            },
            this))
        return;
    if (intento.resultado == Acceso::Resultado::Entra) {
        Sesion::FijarQuien(DBLookupComboBox1->currentText());
        // A role the program does not know may only read.
        Sesion::FijarRol(Roles::DeNombre(intento.rol).value_or(Sesion::Rol::Consulta));
        hide();
        Q_EMIT Entro();
        return;
    }
    ActualizarEspera();
    // Another workstation's failures may have started a wait since the name was chosen.
    Mensajes::MostrarError(intento.resultado == Acceso::Resultado::Espera
                               ? TextoEspera(intento.espera)
                               : QStringLiteral("Acceso Denegado"),
                           this);
}

void TForm1::BitBtn2Click()
{
    Terminacion::Terminar();
}

void TForm1::reject()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (Terminacion::Terminando()) {
        e->accept();
        return;
    }
    if (!Mensajes::Confirmar(QStringLiteral("¿Desea Abandonar la aplicación?"), this)) {
        e->ignore();
        return;
    }
    e->accept();
    Terminacion::Terminar();
}
