#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TDataSource;
class TQuery;

// Finds an employee by a fragment of the number or of the full name; the current row of
// QBuscar is the choice.
class TFBuscarEmp : public QDialog
{
    Q_OBJECT
public:
    explicit TFBuscarEmp(QWidget* padre = nullptr);

    QLabel* Label1;
    QLineEdit* txtBus;
    TDBGrid* JvDBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    TQuery* QBuscar;
    TDataSource* DSBuscar;

    // Empties the search text and lists every employee afresh.
    void Limpiar();
    void txtBusChange();
    QVariant IdElegido() const;
    QVariant NumEmpElegido() const;
    // Empties the search, shows the dialog and gives the chosen employee's field; null
    // when the dialog is left without "Aceptar" or the list is empty.
    QVariant Elegir(const QString& campo);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QVariant ValorElegido(const QString& campo) const;
};
