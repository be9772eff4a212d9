/*
 * Shows what a load would do and asks whether to go ahead. The constructor builds an empty modal
 * dialog and wires its two buttons to accept and reject; Mostrar then fills it from a summary the
 * caller has already worked out, blocks in exec() and turns the outcome into a bool. No sheet is
 * read and no row is written here, so acting on a true answer is left to the caller.
 */
#include "caminos/UVistaPrevia.h"

#include "app/Roles.h"
#include "caminos/Cargas.h"
#include "caminos/InformeCarga.h"
#include "controles/Boton.h"
#include "controles/Restriccion.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The label belongs to padre. Its text can be selected with the mouse, so a figure or an error can
// be copied out of the dialog.
QLabel* Valor(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TFVistaPrevia::TFVistaPrevia(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FVistaPrevia"));
    setWindowTitle(QStringLiteral("Vista previa de la carga"));
    setModal(true);

    LblHoja = Valor(this, "LblHoja");
    LblHoja->setWordWrap(true);
    LblError = Valor(this, "LblError");
    LblError->setWordWrap(true);
    LblError->setStyleSheet(QStringLiteral("color: #a00000"));
    LblLeidas = Valor(this, "LblLeidas");
    LblGuardadas = Valor(this, "LblGuardadas");
    LblOmitidas = Valor(this, "LblOmitidas");
    LblOmitidas->setWordWrap(true);
    LblFaltantes = Valor(this, "LblFaltantes");
    LblImportes = Valor(this, "LblImportes");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    BitBtn1 = CrearBoton(this, "BitBtn1", QStringLiteral("Cargar"), QStyle::SP_DialogApplyButton);
    Restringir(BitBtn1, Roles::MotivoCaptura(Roles::kCargar));
    BitBtn2 =
        CrearBoton(this, "BitBtn2", QStringLiteral("&Cerrar"), QStyle::SP_DialogCloseButton, true);

    auto* cifras = new QFormLayout;
    cifras->addRow(QStringLiteral("Registros leídos:"), LblLeidas);
    cifras->addRow(QStringLiteral("Se guardarían o actualizarían:"), LblGuardadas);
    cifras->addRow(QStringLiteral("Se omitirían:"), LblOmitidas);
    cifras->addRow(QStringLiteral("Faltantes:"), LblFaltantes);
    cifras->addRow(QStringLiteral("Importes:"), LblImportes);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(LblHoja);
    raiz->addWidget(LblError);
    raiz->addLayout(cifras);
    raiz->addWidget(Memo1, 1);
    raiz->addLayout(botones);

    // Closing the window or pressing Escape also ends in reject, so Mostrar gives true only
    // through this connection.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The minimum is measured in the dialog's own font, 60 widths of "W" by 8 lines, so it grows
    // with the font size.
    const QFontMetrics fm(font());
    Memo1->setMinimumSize(fm.horizontalAdvance(QLatin1Char('W')) * 60, fm.lineSpacing() * 8);
}

// Each label and the memo are rewritten on every call, so one dialog can serve several previews
// without keeping anything of the last.
bool TFVistaPrevia::Mostrar(const ResumenCarga& resumen, const QString& libro, const QString& error)
{
    const QLocale mexico(QLocale::Spanish, QLocale::Mexico);
    // Both markers are filled by a single arg() call, so a sheet name that itself contains "%2" is
    // shown as it is. Only the file name of libro appears, without its folder.
    LblHoja->setText(QStringLiteral("Hoja «%1» de %2. No se ha guardado nada.")
                         .arg(resumen.hoja, QFileInfo(libro).fileName()));
    LblError->setText(error.isEmpty()
                          ? QString()
                          : QStringLiteral("La carga se detendría con este error: ") + error);
    LblError->setVisible(!error.isEmpty());
    LblLeidas->setText(mexico.toString(resumen.leidas));
    LblGuardadas->setText(mexico.toString(resumen.guardadas));
    // Reasons with no rows are left out. With counts of 2, 0 and 1 and a total of 3, the label
    // reads "3 (first: 2; third: 1)"; when no reason has rows, it shows the total alone, without
    // brackets.
    QStringList motivos;
    for (const OmitidasCarga& o : resumen.omitidas)
        if (o.filas > 0) motivos << o.motivo + QStringLiteral(": ") + mexico.toString(o.filas);
    LblOmitidas->setText(
        mexico.toString(resumen.Omitidas()) +
        (motivos.isEmpty()
             ? QString()
             : QStringLiteral(" (") + motivos.join(QStringLiteral("; ")) + QLatin1Char(')')));
    LblFaltantes->setText(mexico.toString(resumen.faltantes.size()));
    QStringList importes;
    for (const TotalCarga& t : resumen.totales)
        importes << InformeCarga::TituloColumna(t.columna) + QStringLiteral(": ") +
                        InformeCarga::Importe(t.suma);
    LblImportes->setText(importes.isEmpty() ? QStringLiteral("(ninguno)")
                                            : importes.join(QLatin1Char('\n')));
    // One line per missing row. Memo1 does not wrap, so a long reason is read by scrolling
    // sideways and lines still match rows.
    QStringList lineas;
    for (const FaltanteCarga& f : resumen.faltantes)
        lineas << f.linea + QStringLiteral(" — ") + f.motivo;
    Memo1->setPlainText(lineas.join(QLatin1Char('\n')));
    // A sheet the load would stop on is not offered for loading.
    BitBtn1->setEnabled(error.isEmpty());
    return exec() == QDialog::Accepted;
}
