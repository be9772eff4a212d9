/*
 * Edits the header record in a dialog whose click methods switch one table between browsing and
 * editing. Qt parents own the widgets and data objects, so the raw pointers own nothing and last
 * as long as the dialog.
 */
#pragma once

#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;
class TDBEdit;
class TDataSource;
class TTable;

// The agency's header values: the one row of encabezado, edited in place.
class TFEncabezado : public QDialog
{
    Q_OBJECT
public:
    explicit TFEncabezado(QWidget* padre = nullptr);

    TTable* TEncabezado;
    TDataSource* DSEncabezado;

    QPushButton* BtnEditar;
    QPushButton* btnCancel;
    QPushButton* BtnGuardar;
    QPushButton* BitBtn1;

    // CrearCampos sets these through the addresses in its table; a box added here needs its line
    // there as well.
    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    TDBEdit* DBEdit3;
    TDBEdit* DBEdit4;
    TDBEdit* DBEdit5;
    TDBEdit* DBEdit6;
    TDBEdit* DBEdit7;
    TDBEdit* DBEdit8;
    TDBEdit* DBEdit9;
    TDBEdit* DBEdit10;
    TDBEdit* DBEdit11;
    TDBEdit* DBEdit12;
    TDBEdit* DBEdit13;
    TDBEdit* DBEdit14;
    TDBEdit* DBEdit15;
    TDBEdit* DBEdit16;
    QVector<QLabel*> Etiquetas; // Label1..Label16, in the order of the boxes

    void BtnEditarClick();
    void btnCancelClick();
    void BtnGuardarClick();
    void BitBtn1Click();

private:
    void CrearBotones();
    void CrearCampos();
    void FijarBotones(bool editando);
};
