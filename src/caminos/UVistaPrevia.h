#pragma once

#include <QDialog>

struct ResumenCarga;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What a load of the chosen sheet would do, from a run of the load with writing off: the
// records read, the rows it would write or update, those it would pass over and why, the
// rows that name no one with the reason, and the totals of the amount columns. "Cargar"
// leaves it for the real load; "&Cerrar" leaves it with nothing done.
class TFVistaPrevia : public QDialog
{
    Q_OBJECT
public:
    explicit TFVistaPrevia(QWidget* padre = nullptr);

    QLabel* LblHoja;
    QLabel* LblError; // the error that would stop the load; hidden when none
    QLabel* LblLeidas;
    QLabel* LblGuardadas;
    QLabel* LblOmitidas;
    QLabel* LblFaltantes;
    QLabel* LblImportes;   // one line per amount column
    QPlainTextEdit* Memo1; // the rows that name no one, each with its reason
    QPushButton* BitBtn1;  // Cargar
    QPushButton* BitBtn2;  // &Cerrar

    // Shows the preview of the sheet of libro, stopped by error when given; true when the
    // user chose "Cargar".
    bool Mostrar(const ResumenCarga& resumen, const QString& libro, const QString& error);
};
