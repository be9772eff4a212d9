#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// About box: who runs the system, and the way to the user's guide.
class TFAcerca : public QDialog
{
    Q_OBJECT
public:
    explicit TFAcerca(QWidget* padre = nullptr);

    QLabel* Organizacion;
    QLabel* Departamento;
    QLabel* Producto;
    // Opens the guide at its start.
    QLabel* Guia;
    QPushButton* BitBtn1;
};
