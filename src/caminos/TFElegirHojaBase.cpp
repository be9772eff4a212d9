#include "caminos/TFElegirHojaBase.h"

#include "almacen/TConexion.h"
#include "app/Periodos.h"
#include "app/Respaldos.h"
#include "app/Roles.h"
#include "app/Udm.h"
#include "base/ErrorOperacion.h"
#include "caminos/ConexionLibro.h"
#include "caminos/InformeCarga.h"
#include "caminos/UVistaPrevia.h"
#include "controles/Boton.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Ocupado.h"
#include "controles/Restriccion.h"
#include "xlsx/HojaExcel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFElegirHojaBase::TFElegirHojaBase(const QString& titulo, bool conFaltantes, QWidget* padre)
    : QDialog(padre), Label1(nullptr)
{
    setWindowTitle(titulo);
    setModal(true);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    LblUltima = new QLabel(this);
    LblUltima->setObjectName(QStringLiteral("LblUltima"));
    LblUltima->setWordWrap(true);
    LblUltima->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnVistaPrevia = CrearBoton(this, "BtnVistaPrevia", QStringLiteral("Vista previa"),
                                QStyle::SP_FileDialogContentsView);
    BitBtn1 = CrearBoton(this, "BitBtn1", QStringLiteral("Cargar"), QStyle::SP_DialogApplyButton);
    Restringir(BitBtn1, Roles::MotivoCaptura(Roles::kCargar));
    VistaPrevia = new TFVistaPrevia(this);

    Cuerpo = new QVBoxLayout(this);
    Cuerpo->addWidget(ComboBox1);
    if (conFaltantes) {
        Label1 = new QLabel(QStringLiteral("Faltantes:"), this);
        Label1->setObjectName(QStringLiteral("Label1"));
        Cuerpo->addWidget(Label1);
    }
    Cuerpo->addWidget(Memo1, 1);
    Cuerpo->addWidget(LblUltima);
    Botones = new QHBoxLayout;
    Botones->addStretch(1);
    Botones->addWidget(BtnVistaPrevia);
    Botones->addWidget(BitBtn1);
    Cuerpo->addLayout(Botones);

    ConectarManejador(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ConectarManejador(BtnVistaPrevia, &QPushButton::clicked, this,
                      &TFElegirHojaBase::BtnVistaPreviaClick);

    // Wide enough for the caption in the title bar and for a whole "Faltantes:" line (a CURP
    // and its note) without wrapping; tall enough to read several lines.
    const QFontMetrics fm(font());
    const int linea = fm.horizontalAdvance(QStringLiteral("WWWW000000WWWWWW00 Faltante"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMinimumSize(linea + 40, fm.lineSpacing() * 8);
    setMinimumWidth(qMax(fm.horizontalAdvance(titulo) + 160, linea + 80));
    resize(minimumWidth() + 40, sizeHint().height() + fm.lineSpacing() * 4);
}

void TFElegirHojaBase::MostrarHojas(const QStringList& hojas)
{
    ComboBox1->clear();
    ComboBox1->addItems(hojas);
    ComboBox1->setCurrentIndex(hojas.isEmpty() ? -1 : 0);
    ComboBox1->setEditText(hojas.value(0));
}

QString TFElegirHojaBase::Hoja() const
{
    return ComboBox1->currentText();
}

void TFElegirHojaBase::AgregarLinea(const QString& linea)
{
    Memo1->appendPlainText(linea);
}

void TFElegirHojaBase::BitBtn1Click()
{
    if (const Importacion importar = Importador()) Cargar(importar, MensajeFinal);
}

void TFElegirHojaBase::BtnVistaPreviaClick()
{
    const Importacion importar = Importador();
    if (!importar) return;
    if (!Libro) throw ErrorOperacion(QStringLiteral("No hay un libro abierto."));
    ResumenCarga resumen;
    QString error;
    {
        auto hoja = Libro->AbrirHoja(Hoja());
        Ocupado ocupado(this, QStringLiteral("Revisando la hoja..."));
        OpcionesCarga opciones;
        opciones.simular = true;
        opciones.libro = Libro->Ruta();
        opciones.parcial = &resumen;
        // The not-found lines come back in the summary, with their reasons; the list keeps
        // only those of real loads.
        try {
            resumen = importar(
                *hoja, [](const QString&) {}, ocupado.Aviso(), opciones);
        } catch (const ErrorOperacion& e) {
            // The same error the load would stop on, with what it read up to there.
            error = e.Mensaje();
        }
        if (resumen.hoja.isEmpty()) resumen.hoja = Hoja();
    }
    if (VistaPrevia->Mostrar(resumen, Libro->Ruta(), error)) Cargar(importar, MensajeFinal);
}

void TFElegirHojaBase::Cargar(const Importacion& importar, const QString& mensajeFinal)
{
    // The busy pointer and the progress end before the closing message.
    {
        if (!Libro) throw ErrorOperacion(QStringLiteral("No hay un libro abierto."));
        auto hoja = Libro->AbrirHoja(Hoja());
        RespaldarAntesDeCargar();
        // Each load's lines under one that names it, so that loads are told apart.
        AgregarLinea(InformeCarga::Encabezado(QDateTime::currentDateTime(), Libro->Ruta(), Hoja()));
        Ocupado ocupado(this, QStringLiteral("Cargando la hoja..."));
        ResumenCarga resumen;
        OpcionesCarga opciones;
        opciones.libro = Libro->Ruta();
        opciones.parcial = &resumen;
        struct AlSalir {
            Ocupado& ocupado;
            const std::function<void()>& refrescar;
            ~AlSalir()
            {
                ocupado.Terminar();
                if (refrescar) refrescar();
            }
        } alSalir{ocupado, Refrescar};
        try {
            resumen = importar(
                *hoja, [this](const QString& linea) { AgregarLinea(linea); }, ocupado.Aviso(),
                opciones);
        } catch (const ErrorOperacion& e) {
            // What a stopped load kept, as far as it told.
            if (resumen.error.isEmpty()) resumen.error = e.Mensaje();
            LblUltima->setText(InformeCarga::UltimaCarga(resumen));
            throw;
        }
        LblUltima->setText(InformeCarga::UltimaCarga(resumen));
    }
    if (Importada) Importada();
    if (!mensajeFinal.isEmpty()) Mensajes::MostrarInformacion(mensajeFinal, this);
}

void TFElegirHojaBase::RespaldarAntesDeCargar()
{
    if (!dm || !dm->Conector->Conectado()) return;
    QString motivo;
    {
        Ocupado ocupado(this, QStringLiteral("Respaldando la base..."));
        if (!Respaldos::Automatico(*dm->Conector, &motivo).isEmpty()) return;
    }
    // Too little room was told at sign-in; any other failure is told now, and the load goes
    // on: what it changes is kept in its own groups as always.
    if (!motivo.isEmpty() && Respaldos::AvisoEspacio(dm->Conector->Ruta()).isEmpty())
        Mensajes::MostrarError(motivo, this);
}

qint64 TFElegirHojaBase::PeriodoParaCargar()
{
    const qint64 periodo = Periodo ? Periodo() : 0;
    if (periodo == 0) Mensajes::MostrarError(Periodos::kSinPeriodo, this);
    return periodo;
}
