#pragma once

#include "catalogos/UNavegar.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDataSource;
class TTable;

// The users who may sign in, and what each may do (its role). A password is typed twice and
// stored only as its hash. Only an administrator changes anything here.
class TFUsuarios : public QDialog
{
    Q_OBJECT
public:
    explicit TFUsuarios(QWidget* padre = nullptr);

    TTable* Tusuarios;
    TDataSource* DSUsuarios;
    BotonesNavegador Navegador;

    QLabel* Label1;
    TDBEdit* DBEdit1;
    QLabel* Label2;
    QLineEdit* txtPass1;
    QLabel* Label3;
    QLineEdit* txtPass;
    QLabel* LabelRol;
    TDBComboBox* DBRol; // administrador, capturista or consulta
    TDBGrid* DBGrid1;
    QPushButton* BitBtn1;

    void NavegadorClick(AccionNavegador accion);
    void DSUsuariosStateChange();
    void TusuariosAfterScroll();
    void TusuariosBeforePost();
    void BitBtn1Click();

private:
    void CrearControles();
    bool EsUltimoConAcceso();
};
