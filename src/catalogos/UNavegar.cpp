/*
 * Builds a row of nine buttons, reports their clicks as actions and carries those actions out on a
 * dataset. The order of AccionNavegador holds it together: the button list, the table of
 * definitions and the click wiring all turn a position into an action. A window creates the row,
 * connects it to its own callback and passes the action from there to NavegarTabla. That function
 * changes the dataset first and then sets the buttons through three small helpers.
 */
#include "catalogos/UNavegar.h"

#include "controles/Boton.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Restriccion.h"
#include "datos/TDataSet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

// The order must be that of AccionNavegador, since Boton and ConectarNavegador index this list by
// action. Guardar has the value 7, and position 7 holds BtnGuardar.
QVector<QPushButton*> BotonesNavegador::Todos() const
{
    return {btnPrimero, btnAtras,    BtnSiguiente, BtnUltimo,  BtnNuevo,
            BtnEditar,  BtnEliminar, BtnGuardar,   BtnCancelar};
}

QPushButton* BotonesNavegador::Boton(AccionNavegador accion) const
{
    return Todos()[int(accion)];
}

// The starting states fit a table resting on its first row with no edit open: the two backward
// buttons, Guardar and Cancelar are disabled. The buttons are added to fila, which the caller must
// place in a layout of its own.
BotonesNavegador CrearNavegador(QWidget* padre, QHBoxLayout* fila, bool conTooltips)
{
    struct Def {
        const char* nombre;
        QString texto;
        QString ayuda;
        QStyle::StandardPixmap icono;
        bool habilitado;
    };
    // The entries must keep this order, because the finished buttons are copied into the struct by
    // index further down.
    const Def defs[] = {
        {"btnPrimero", QStringLiteral("&Primero"), QStringLiteral("Primer Registro (Alt + P)"),
         QStyle::SP_MediaSkipBackward, false},
        {"btnAtras", QStringLiteral("&Atrás"), QStringLiteral("Resgitro Anterior (Alt + a)"),
         QStyle::SP_MediaSeekBackward, false},
        {"BtnSiguiente", QStringLiteral("Siguiente"), QStringLiteral("Siguiente Registro (Alt+ S)"),
         QStyle::SP_MediaSeekForward, true},
        {"BtnUltimo", QStringLiteral("Ú&ltimo"), QStringLiteral("Último registro (Alt + l)"),
         QStyle::SP_MediaSkipForward, true},
        {"BtnNuevo", QStringLiteral("&Nuevo"), QString(), QStyle::SP_FileIcon, true},
        {"BtnEditar", QStringLiteral("Editar"), QString(), QStyle::SP_FileDialogContentsView, true},
        {"BtnEliminar", QStringLiteral("Eliminar"), QString(), QStyle::SP_TrashIcon, true},
        {"BtnGuardar", QStringLiteral("Guardar"), QString(), QStyle::SP_DialogSaveButton, false},
        {"BtnCancelar", QStringLiteral("Cancelar"), QString(), QStyle::SP_DialogCancelButton,
         false},
    };
    QVector<QPushButton*> botones;
    for (const Def& d : defs) {
        auto* b = CrearBotonAlto(padre, d.nombre, d.texto, d.icono);
        b->setEnabled(d.habilitado);
        b->setMinimumHeight(44);
        // Only the four moves carry a help text; the other buttons get no tooltip here even when
        // conTooltips is true.
        if (conTooltips && !d.ayuda.isEmpty()) b->setToolTip(d.ayuda);
        fila->addWidget(b);
        botones << b;
    }
    BotonesNavegador n;
    n.btnPrimero = botones[0];
    n.btnAtras = botones[1];
    n.BtnSiguiente = botones[2];
    n.BtnUltimo = botones[3];
    n.BtnNuevo = botones[4];
    n.BtnEditar = botones[5];
    n.BtnEliminar = botones[6];
    n.BtnGuardar = botones[7];
    n.BtnCancelar = botones[8];
    return n;
}

void ConectarNavegador(const BotonesNavegador& b, QWidget* ventana,
                       const std::function<void(AccionNavegador)>& clic)
{
    const QVector<QPushButton*> botones = b.Todos();
    for (int i = 0; i < botones.size(); ++i)
        ConectarManejador(botones[i], &QPushButton::clicked, ventana,
                          [clic, accion = AccionNavegador(i)] { clic(accion); });
}

namespace
{

void Inicio(const BotonesNavegador& b, bool habilitado)
{
    b.btnPrimero->setEnabled(habilitado);
    b.btnAtras->setEnabled(habilitado);
}

void Fin(const BotonesNavegador& b, bool habilitado)
{
    b.BtnSiguiente->setEnabled(habilitado);
    b.BtnUltimo->setEnabled(habilitado);
}

// The row has two opposite groups: what starts a change, and what ends one.
void Edicion(const BotonesNavegador& b, bool editando)
{
    b.BtnNuevo->setEnabled(!editando);
    b.BtnEditar->setEnabled(!editando);
    b.BtnEliminar->setEnabled(!editando);
    b.BtnGuardar->setEnabled(editando);
    b.BtnCancelar->setEnabled(editando);
}

} // namespace

// The end of the table is noticed on the click that meets it, not on the one that arrives there.
// With three records, Siguiente from record 2 goes to 3 and stays enabled; the next click finds
// RecNo 3 >= 3, calls Last and disables Siguiente and Ultimo.
void NavegarTabla(AccionNavegador accion, TDataSet* tabla, const BotonesNavegador& b)
{
    // A move throws away a pending edit without asking.
    if (accion <= AccionNavegador::Ultimo && tabla->Editando()) {
        // The test above relies on the four moves coming first in the enum, with Ultimo as the
        // last of them. The buttons are reset here because the move cases below touch only the
        // backward and forward pairs.
        tabla->Cancel();
        Edicion(b, false);
    }
    switch (accion) {
    case AccionNavegador::Primero:
        tabla->First();
        Inicio(b, false);
        Fin(b, true);
        break;
    case AccionNavegador::Atras:
        // A record number of 0 takes this branch too, so First is called instead of Prior.
        if (tabla->RecNo() <= 1) {
            tabla->First();
            Inicio(b, false);
        } else {
            tabla->Prior();
            Inicio(b, true);
        }
        Fin(b, true);
        break;
    case AccionNavegador::Siguiente:
        if (tabla->RecNo() >= tabla->RecordCount()) {
            tabla->Last();
            Fin(b, false);
        } else {
            tabla->Next();
            Fin(b, true);
        }
        Inicio(b, true);
        break;
    case AccionNavegador::Ultimo:
        tabla->Last();
        Inicio(b, true);
        Fin(b, false);
        break;
    case AccionNavegador::Nuevo:
        tabla->Insert();
        Edicion(b, true);
        break;
    case AccionNavegador::Editar:
        // TFPrincipal also sends this action when its table has already entered edit, so Edit can
        // be called on a table that is being edited.
        tabla->Edit();
        Edicion(b, true);
        break;
    case AccionNavegador::Eliminar:
        // An empty table is reported before any question is asked. The disabled button is enabled
        // again by the next Edicion(b, false).
        if (tabla->IsEmpty()) {
            b.BtnEliminar->setEnabled(false);
            Mensajes::MostrarError(QStringLiteral("La tabla está vacía"));
            return;
        }
        if (Mensajes::Confirmar(QStringLiteral("Está Seguro de eliminar"))) tabla->Delete();
        break;
    case AccionNavegador::Guardar:
        // With no edit open, only the buttons are reset. If Post throws, Edicion is skipped and
        // Guardar and Cancelar stay available.
        if (tabla->Editando()) tabla->Post();
        Edicion(b, false);
        break;
    case AccionNavegador::Cancelar:
        if (tabla->Editando()) tabla->Cancel();
        Edicion(b, false);
        break;
    }
}

// The moves and Cancelar are left out, so they stay usable for someone who may only read. The
// check keeps the bare tabla pointer, so the dataset must live as long as it can be asked.
void RestringirNavegador(const BotonesNavegador& b, TDataSet* tabla)
{
    for (QPushButton* boton : {b.BtnNuevo, b.BtnEditar, b.BtnEliminar, b.BtnGuardar})
        Restringir(boton, [tabla] { return tabla->Impedimento(); });
}
