#pragma once

#include <QVector>

class QPushButton;
class QWidget;
class QHBoxLayout;
class TDataSet;

// The nine buttons of a navigator row, in action order: first, previous, next, last, new,
// edit, delete, save, cancel.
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
};

// Builds the row on padre's layout; each button carries its action number in the
// property "Tag". Tooltips are shown only where the window asks for them.
BotonesNavegador CrearNavegador(QWidget* padre, QHBoxLayout* fila, bool conTooltips);

// Carries out navigator action 1 to 9 on tabla and keeps the buttons in step.
void NavegarTabla(int accion, TDataSet* tabla, const BotonesNavegador& b);
