/*
 * Lays out a fixed-size, white about box: a sunken panel with the emblem, the texts and a link to
 * the guide, then the accept button and a decorative strip. All the work is done in the
 * constructor; afterwards only the link and the button react.
 */
#include "catalogos/UAcerca.h"

#include "controles/Ayuda.h"
#include "controles/Imagenes.h"
#include "controles/Manejador.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFAcerca::TFAcerca(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FAcerca"));
    setWindowTitle(QStringLiteral("Acerca de..."));
    setModal(true);
    setAutoFillBackground(true);
    // Starting from a copy of the current palette changes the Window colour alone and leaves the
    // text and button colours as they were.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* emblema = new QLabel(panel);
    emblema->setObjectName(QStringLiteral("Image1"));
    emblema->setPixmap(Imagenes::Emblema(96));
    emblema->setAlignment(Qt::AlignCenter);
    QFont negrita = font();
    negrita.setBold(true);
    Organizacion = new QLabel(QStringLiteral("Dependencia de la Administración Pública"), panel);
    Organizacion->setObjectName(QStringLiteral("Label1"));
    Departamento = new QLabel(
        QStringLiteral("Dirección de Administración\nDepartamento de Nómina y Prestaciones"),
        panel);
    Departamento->setObjectName(QStringLiteral("Label2"));
    Producto = new QLabel(panel);
    Producto->setObjectName(QStringLiteral("Label3"));
    // Guia is created after this loop and so keeps the normal weight.
    for (QLabel* l : {Organizacion, Departamento, Producto}) {
        l->setFont(negrita);
        l->setAlignment(Qt::AlignCenter);
    }
    auto* v = new QVBoxLayout(panel);
    v->addWidget(emblema);
    v->addWidget(Organizacion);
    v->addSpacing(8);
    v->addWidget(Departamento);
    v->addWidget(Producto);
    Guia = new QLabel(
        QStringLiteral("<a href=\"guia\">Guía del usuario</a> (también con F1 en cada ventana)"),
        panel);
    Guia->setObjectName(QStringLiteral("Guia"));
    Guia->setAlignment(Qt::AlignCenter);
    // The link can be reached by keyboard as well as by mouse. QLabel does not open links by
    // itself unless told to, so a click arrives as linkActivated.
    Guia->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The handler ignores the link's address and passes an empty page name, so the href only has
    // to exist for the text to be clickable.
    ConectarManejador(
        Guia, &QLabel::linkActivated, this, [this] { Ayuda::Abrir(QString(), this); }, this);
    v->addSpacing(8);
    v->addWidget(Guia);

    auto* franja = new QLabel(this);
    franja->setObjectName(QStringLiteral("Image2"));
    franja->setPixmap(Imagenes::Franja(420, 10));
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(panel);
    raiz->addLayout(botones);
    raiz->addWidget(franja);
    // The layout holds the window at its size hint, so a longer text or a larger font widens the
    // box instead of being cut, and the user cannot resize it.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
}
