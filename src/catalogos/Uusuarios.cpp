#include "catalogos/Uusuarios.h"

#include "almacen/TConexion.h"
#include "app/Claves.h"
#include "app/Roles.h"
#include "app/Udm.h"
#include "base/ErrorOperacion.h"
#include "controles/Boton.h"
#include "controles/ControlesDatos.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Restriccion.h"
#include "controles/TDBGrid.h"
#include "datos/TTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFUsuarios::TFUsuarios(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FUsuarios"));
    setWindowTitle(QStringLiteral("Catálogo de Usuarios"));
    setModal(true);
    Tusuarios = new TTable(dm->Conector, QStringLiteral("Usuarios"), this);
    Tusuarios->setObjectName(QStringLiteral("Tusuarios"));
    Tusuarios->BeforePost = [this] { TusuariosBeforePost(); };
    DSUsuarios = new TDataSource(this);
    DSUsuarios->setObjectName(QStringLiteral("DSUsuarios"));
    DSUsuarios->SetDataSet(Tusuarios);
    CrearControles();
    ConectarManejador(DSUsuarios, &TDataSource::StateChange, this,
                      &TFUsuarios::DSUsuariosStateChange);
    ConectarManejador(Tusuarios, &TDataSet::AfterScroll, this, &TFUsuarios::TusuariosAfterScroll);
    // A saved password does not stay typed in the boxes.
    ConectarManejador(Tusuarios, &TDataSet::AfterPost, this, [this] {
        txtPass1->clear();
        txtPass->clear();
    });
    // Moving to another user drops a pending edit, typed passwords included.
    Tusuarios->DescartarAlMover = true;
    // Reopening the table before each showing is a change of row too.
    ConectarManejador(Tusuarios, &TDataSet::AfterClose, this, &TFUsuarios::TusuariosAfterScroll);
}

void TFUsuarios::CrearControles()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    Navegador = CrearNavegador(this, arriba, false);
    ConectarNavegador(Navegador, this, [this](AccionNavegador a) { NavegadorClick(a); });
    arriba->addStretch();
    raiz->addLayout(arriba);

    Label1 = new QLabel(QStringLiteral("Usuario:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBEdit1 = new TDBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->Enlazar(DSUsuarios, QStringLiteral("Usuario"));
    Label2 = new QLabel(QStringLiteral("Contraseña:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtPass1 = new QLineEdit(this);
    txtPass1->setObjectName(QStringLiteral("txtPass1"));
    txtPass1->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel(QStringLiteral("Reingrese la Contraseña:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    LabelRol = new QLabel(QStringLiteral("Rol:"), this);
    LabelRol->setObjectName(QStringLiteral("LabelRol"));
    DBRol = new TDBComboBox(this);
    DBRol->setObjectName(QStringLiteral("DBRol"));
    DBRol->FijarElementos(Roles::Nombres(), Roles::Nombres());
    DBRol->Enlazar(DSUsuarios, QStringLiteral("Rol"));
    auto* campos = new QGridLayout;
    const QList<QPair<QLabel*, QWidget*>> filas{
        {Label1, DBEdit1}, {Label2, txtPass1}, {Label3, txtPass}, {LabelRol, DBRol}};
    for (int i = 0; i < filas.size(); ++i) {
        filas[i].first->setBuddy(filas[i].second);
        campos->addWidget(filas[i].first, i, 0);
        campos->addWidget(filas[i].second, i, 1);
    }
    campos->setColumnStretch(1, 1);
    raiz->addLayout(campos);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The stored hash is never shown; names are edited in their box, not here.
    DBGrid1->Enlazar(DSUsuarios, {{QStringLiteral("ide"), QStringLiteral("Id"), 60},
                                  {QStringLiteral("Usuario"), QStringLiteral("Usuario"), 240},
                                  {QStringLiteral("Rol"), QStringLiteral("Rol"), 140}});
    DBGrid1->SetSoloLectura(true);
    raiz->addWidget(DBGrid1, 1);
    RestringirNavegador(Navegador, Tusuarios);
    for (QLineEdit* caja : {txtPass1, txtPass})
        Restringir(caja, [this] { return Tusuarios->Impedimento(); });

    BitBtn1 = CrearBoton(this, "BitBtn1", QStringLiteral("Cerrar"), QStyle::SP_DialogCloseButton);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(BitBtn1);
    raiz->addLayout(abajo);
    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TFUsuarios::BitBtn1Click);
    resize(820, 460);
}

bool TFUsuarios::EsUltimoConAcceso()
{
    if (Tusuarios->State() == EstadoDS::Insercion || Tusuarios->IsEmpty()) return false;
    if (Tusuarios->FieldByName(QStringLiteral("pass")).AsString().isEmpty()) return false;
    const QVariant otros = dm->Conector->Valor(
        QStringLiteral("SELECT count(*) FROM Usuarios WHERE ide <> ? AND coalesce(pass, '') <> ''"),
        {Tusuarios->FieldByName(QStringLiteral("ide")).Value()});
    return otros.toInt() == 0;
}

void TFUsuarios::NavegadorClick(AccionNavegador accion)
{
    // Without a user who can sign in the program could never be entered again.
    if (accion == AccionNavegador::Eliminar && EsUltimoConAcceso()) {
        Mensajes::MostrarError(
            QStringLiteral("No se puede eliminar el último usuario con contraseña: "
                           "nadie podría volver a entrar al sistema."),
            this);
        return;
    }
    NavegarTabla(accion, Tusuarios, Navegador);
}

void TFUsuarios::DSUsuariosStateChange()
{
    if (Tusuarios->State() == EstadoDS::Edicion) NavegadorClick(AccionNavegador::Editar);
}

void TFUsuarios::TusuariosAfterScroll()
{
    // Entries typed for one user never carry over to another.
    txtPass1->clear();
    txtPass->clear();
    // Picking another row in the grid dropped a pending edit without the navigator.
    if (Navegador.BtnGuardar->isEnabled() && !Tusuarios->Editando())
        NavegadorClick(AccionNavegador::Cancelar);
}

void TFUsuarios::TusuariosBeforePost()
{
    Claves::ComprobarUsuario(Tusuarios->FieldByName(QStringLiteral("Usuario")).AsString());
    // A new user without a chosen role only reads; written out, so the log names it.
    if (Tusuarios->State() == EstadoDS::Insercion &&
        Tusuarios->FieldByName(QStringLiteral("Rol")).IsNull())
        Tusuarios->FieldByName(QStringLiteral("Rol"))
            .SetValue(Sesion::NombreRol(Sesion::Rol::Consulta));
    const QString clave = txtPass1->text();
    if (clave != txtPass->text())
        throw ErrorOperacion(QStringLiteral("Las contraseñas no son iguales"));
    // Empty boxes leave an existing user's password as it is.
    if (clave.isEmpty() && Tusuarios->State() == EstadoDS::Edicion) return;
    Claves::ComprobarNueva(clave);
    Tusuarios->FieldByName(QStringLiteral("pass")).SetValue(Claves::Cifrar(clave));
}

void TFUsuarios::BitBtn1Click()
{
    close();
}
