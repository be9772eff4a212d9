#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The CURP list: CURPs typed or pasted one a line; "Cargar..." marks the employees they
// name for export. The list stays for the next use.
class TFCargarCurp : public QDialog
{
    Q_OBJECT
public:
    explicit TFCargarCurp(QWidget* padre = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1; // Cargar...
    QPushButton* BitBtn2; // &Cerrar

    void BitBtn1Click();
};
