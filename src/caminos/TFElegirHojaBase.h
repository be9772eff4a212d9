#pragma once

#include "base/Progreso.h"
#include "caminos/Cargas.h"

#include <QDialog>
#include <functional>

class ConexionLibro;
class HojaExcel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TFVistaPrevia;

// What the four sheet choosers share: the sheet box, the list of rows that matched no one
// (never cleared while the program runs; each load's lines under one that names it), the
// line of the last load, "Vista previa" (the chosen sheet run through the load with writing
// off) and "Cargar", which runs the load.
class TFElegirHojaBase : public QDialog
{
    Q_OBJECT
public:
    // conFaltantes puts the label "Faltantes:" over the list.
    TFElegirHojaBase(const QString& titulo, bool conFaltantes, QWidget* padre = nullptr);

    QComboBox* ComboBox1;
    QLabel* Label1; // "Faltantes:"; null in a chooser without it
    QPlainTextEdit* Memo1;
    QLabel* LblUltima;           // the last load: rows written, not found, amount total
    QPushButton* BtnVistaPrevia; // Vista previa
    QPushButton* BitBtn1;        // Cargar
    TFVistaPrevia* VistaPrevia;

    // Replaces the list with these sheet names and puts the first one in the box.
    void MostrarHojas(const QStringList& hojas);
    // The sheet to load: the box's text, as listed or as typed.
    QString Hoja() const;
    void AgregarLinea(const QString& linea);

    // "Cargar": the chooser's load (Importador) with the busy pointer and progress, then
    // its closing message.
    virtual void BitBtn1Click();
    // "Vista previa": the chooser's load with writing off, shown in VistaPrevia; its
    // "Cargar" goes on to the real load.
    void BtnVistaPreviaClick();

    // Set by the window the chooser belongs to: the workbook AbrirLibro opened, the
    // window's current period (0 when none is saved) and the refresh of its rows.
    ConexionLibro* Libro = nullptr;
    std::function<qint64()> Periodo;
    std::function<void()> Refrescar;
    // Told after a load that ended well, before its closing message.
    std::function<void()> Importada;

    using Importacion = std::function<ResumenCarga(
        HojaExcel& hoja, const std::function<void(const QString&)>& faltante,
        const AvisoProgreso& progreso, const OpcionesCarga& opciones)>;
    // Opens the chosen sheet and runs the import with the busy pointer and progress; every
    // line it reports goes to the list, under one that names the load, and the line of the
    // last load tells its outcome. The window's rows are refreshed afterwards, also after a
    // failure, so the rows saved before it show; mensajeFinal (when given) closes a run that
    // ended well. A failure ends the run with its exception, for the handler's error box.
    void Cargar(const Importacion& importar, const QString& mensajeFinal = QString());

protected:
    // The chooser's road bound to what its window chose (the period, the chooser's boxes);
    // empty, with the reason shown, when it cannot run now. The base has none.
    virtual Importacion Importador() { return {}; }
    // The message that closes a load that ended well; none when empty.
    QString MensajeFinal;

    // The window's current period for a load; 0, with the reason shown, when none is saved
    // (rows must point to a saved period).
    qint64 PeriodoParaCargar();
    // The program's own backup before a load (Respaldos::Automatico).
    void RespaldarAntesDeCargar();

    // Controls a chooser adds above the sheet box, and buttons beside "Cargar".
    QVBoxLayout* Cuerpo;
    QHBoxLayout* Botones;
};
