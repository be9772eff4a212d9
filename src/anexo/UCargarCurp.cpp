#include "anexo/UCargarCurp.h"

#include "anexo/Seleccion.h"
#include "app/Roles.h"
#include "app/Udm.h"
#include "controles/Boton.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Ocupado.h"
#include "controles/Restriccion.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFCargarCurp::TFCargarCurp(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FCargarCurp"));
    setWindowTitle(QStringLiteral("Cargar curps y selecionarlas"));
    setModal(true);
    QFont letra = font();
    letra.setPointSizeF(letra.pointSizeF() * 0.9);
    setFont(letra);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    BitBtn1 =
        CrearBoton(this, "BitBtn1", QStringLiteral("Cargar..."), QStyle::SP_DialogApplyButton);
    BitBtn2 = CrearBoton(this, "BitBtn2", QStringLiteral("&Cerrar"), QStyle::SP_DialogCloseButton);
    Restringir(BitBtn1, Roles::MotivoCaptura(Roles::kSeleccionar));

    auto* botones = new QHBoxLayout;
    botones->addWidget(BitBtn1);
    botones->addStretch();
    botones->addWidget(BitBtn2);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Memo1, 1);
    raiz->addLayout(botones);
    resize(601, 306);

    ConectarManejador(BitBtn1, &QPushButton::clicked, this, &TFCargarCurp::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TFCargarCurp::BitBtn1Click()
{
    const QStringList lineas = Memo1->toPlainText().split(QLatin1Char('\n'));
    {
        Ocupado ocupado(this, QStringLiteral("Marcando las CURP..."));
        Seleccion::Curps(*dm->Conector, lineas);
    }
    Mensajes::MostrarInformacion(QStringLiteral("listo!!"), this);
}
