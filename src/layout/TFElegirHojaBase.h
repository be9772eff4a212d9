#pragma once

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// What the four sheet choosers share: the sheet box, the list of rows that matched no one
// (never cleared while the program runs) and the "Cargar" button that runs the import.
class TFElegirHojaBase : public QDialog
{
    Q_OBJECT
public:
    // conFaltantes puts the label "Faltantes:" over the list.
    TFElegirHojaBase(const QString& titulo, bool conFaltantes, QWidget* padre = nullptr);

    QComboBox* ComboBox1;
    QLabel* Label1; // "Faltantes:"; null in a chooser without it
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1; // Cargar

    // Replaces the list with these sheet names and puts the first one in the box.
    void MostrarHojas(const QStringList& hojas);
    // The sheet to load: the box's text, as listed or as typed.
    QString Hoja() const;
    void AgregarLinea(const QString& linea);

    // "Cargar"; each chooser runs its import here.
    virtual void BitBtn1Click();

protected:
    // Controls a chooser adds above the sheet box, and buttons beside "Cargar".
    QVBoxLayout* Cuerpo;
    QHBoxLayout* Botones;
};
