#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TDataSource;
class TQuery;

// The audit log, newest first, filtered by the days from and to, by who made the change and
// by employee (its number, name or identity). It only reads: the log is never edited.
class TFBitacora : public QDialog
{
    Q_OBJECT
public:
    explicit TFBitacora(QWidget* padre = nullptr);

    TQuery* QBitacora;
    TDataSource* DSBitacora;
    QCheckBox* CBDesde;
    QDateEdit* FechaDesde;
    QCheckBox* CBHasta;
    QDateEdit* FechaHasta;
    QComboBox* CBQuien; // "(todos)", then each name the log holds
    QLineEdit* txtEmpleado;
    TDBGrid* DBGrid1;
    QPushButton* BitBtn1; // Cerrar

    // The hub's entry: the names are read again and the list with them, then the window
    // is shown.
    void Abrir();
    // Reads the list again with the filters as they stand.
    void Filtrar();

private:
    void LeerQuienes();
};
