#pragma once

#include "caminos/Cargas.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The loads the store recorded, reached from the hub's "Registros": one a row, oldest first,
// with the columns of `valtiner-cli cargas`; the chosen load's not-found lines again, each
// with its reason; and "Deshacer carga", which after a confirmation returns every table the
// load changed to its state before it, or shows why it may not.
class TFCargas : public QDialog
{
    Q_OBJECT
public:
    explicit TFCargas(QWidget* padre = nullptr);

    QTableWidget* Tabla;
    QLabel* LblDetalle;       // how the chosen load ended, when not complete
    QPlainTextEdit* Memo1;    // the chosen load's not-found lines
    QPushButton* BtnDeshacer; // Deshacer carga
    QPushButton* BtnCerrar;   // &Cerrar

    // The hub's entry: the list is read again, then the window is shown.
    void Abrir();
    // Reads the list again; the load chosen before stays chosen.
    void Leer();
    // The chosen load's id; 0 when none.
    qint64 IdElegido() const;
    void TablaSeleccion();
    void BtnDeshacerClick();

private:
    const FilaCarga* Elegida() const;
    void ReflejarBoton();

    QVector<FilaCarga> m_cargas;
};
