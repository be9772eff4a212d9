#pragma once

#include "catalogos/UNavegar.h"

#include <QWidget>

class QLabel;
class QPushButton;
class TDataSource;
class TDBComboBox;
class TDBDateTimePicker;
class TDBEdit;
class TTable;

// The employee catalogue: one employee at a time, the navigator row, and the buttons that
// open every other window. Closing it ends the program.
class TFPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget* padre = nullptr);

    TTable* TEmpleados;
    TDataSource* DSEmpleados;
    BotonesNavegador Navegador;
    QPushButton* BitBtn3;

    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    TDBEdit* DBEdit3;
    TDBEdit* DBEdit4;
    TDBEdit* DBEdit5;
    TDBEdit* DBEdit6;
    TDBEdit* DBEdit8;
    TDBEdit* DBEdit7;
    TDBEdit* DBEdit9;
    TDBEdit* DBEdit10;
    TDBDateTimePicker* JvDBDateTimePicker1;
    TDBComboBox* JvDBComboBox1;
    TDBComboBox* JvDBComboBox3;
    TDBComboBox* JvDBComboBox2;
    TDBEdit* DBEdit11;
    TDBEdit* DBEdit12;
    TDBEdit* DBEdit13;

    QPushButton* BitBtn2;
    QPushButton* BitBtn7;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    QPushButton* BitBtn9;
    QPushButton* BitBtn8;
    QPushButton* BitBtn4;
    QPushButton* BitBtn1;

    void NavegadorClick(int accion);
    void BitBtn2Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn1Click();
    void DSEmpleadosStateChange();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CrearControles();
    QPushButton* BotonInferior(const char* nombre, const QString& texto, int icono);
};

extern TFPrincipal* FPrincipal;
