#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// About box: who runs the system. No behaviour of its own.
class TFAcerca : public QDialog
{
    Q_OBJECT
public:
    explicit TFAcerca(QWidget* padre = nullptr);

    QLabel* Organizacion;
    QLabel* Departamento;
    QLabel* Producto;
    QPushButton* BitBtn1;
};
