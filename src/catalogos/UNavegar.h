#pragma once

#include <QVector>
#include <functional>

class QPushButton;
class QWidget;
class QHBoxLayout;
class TDataSet;

// The actions of a navigator row, in the order of its buttons.
enum class AccionNavegador {
    Primero,
    Atras,
    Siguiente,
    Ultimo,
    Nuevo,
    Editar,
    Eliminar,
    Guardar,
    Cancelar
};

// The nine buttons of a navigator row, in action order.
struct BotonesNavegador {
    QPushButton* btnPrimero = nullptr;
    QPushButton* btnAtras = nullptr;
    QPushButton* BtnSiguiente = nullptr;
    QPushButton* BtnUltimo = nullptr;
    QPushButton* BtnNuevo = nullptr;
    QPushButton* BtnEditar = nullptr;
    QPushButton* BtnEliminar = nullptr;
    QPushButton* BtnGuardar = nullptr;
    QPushButton* BtnCancelar = nullptr;

    QVector<QPushButton*> Todos() const;
    QPushButton* Boton(AccionNavegador accion) const;
};

// Builds the row on padre's layout. Tooltips are shown only where the window asks for them.
BotonesNavegador CrearNavegador(QWidget* padre, QHBoxLayout* fila, bool conTooltips);

// Each button of the row runs clic with its action, as a handler of ventana.
void ConectarNavegador(const BotonesNavegador& b, QWidget* ventana,
                       const std::function<void(AccionNavegador)>& clic);

// Carries out a navigator action on tabla and keeps the buttons in step.
void NavegarTabla(AccionNavegador accion, TDataSet* tabla, const BotonesNavegador& b);

// The buttons that write (Nuevo, Editar, Eliminar, Guardar) stay disabled, with why as their
// tip, while the one acting may not write tabla (TDataSet::Impedimento).
void RestringirNavegador(const BotonesNavegador& b, TDataSet* tabla);
