#pragma once

#include <QDialog>
#include <memory>

class ConexionLibro;
class QDateEdit;
class QPushButton;
class TFElegirHojaBase;

// Terminations: loads a sheet of termination dates and reasons into the employees, and
// writes the terminations layout file of the chosen employees with the picked date.
class TFBajas : public QDialog
{
    Q_OBJECT
public:
    explicit TFBajas(QWidget* padre = nullptr);
    ~TFBajas() override;

    // The workbook picked by "Cargar Excel...", open until the next one.
    std::unique_ptr<ConexionLibro> ADOConnection1;

    QPushButton* BitBtn1; // Cargar Excel...
    QDateEdit* DTFecha;   // the file's date; today at start, the user's choice afterwards
    QPushButton* BitBtn2; // Crear archivo

    // The chooser "Cargar Excel..." shows.
    void FijarElegirHoja(TFElegirHojaBase* elegir) { m_elegir = elegir; }

    void BitBtn1Click();
    void BitBtn2Click();

private:
    TFElegirHojaBase* m_elegir = nullptr;
};
