#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class ConexionLibro;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class TDBLookupComboBox;
class TConexion;
class TDataSource;
class TFCargarCurp;
class TFElegirArch;
class TQuery;

// The employee data window: loads the SIRI sheet, marks the employees to export (the
// mark Elegido, also edited in the list) and writes the Annex A file.
class TFImportarSIRI : public QDialog
{
    Q_OBJECT
public:
    explicit TFImportarSIRI(QWidget* padre = nullptr);
    ~TFImportarSIRI() override;

    // The list, in one of four forms, and the two period lists.
    TQuery* QElegidos;
    TDataSource* DSElegidos;
    TQuery* TBim;
    TDataSource* DSBim;
    TQuery* TExtem;
    TDataSource* DSExtem;
    // The workbook picked by "Cargar excel", open until the next one.
    std::unique_ptr<ConexionLibro> ADOConnection1;

    QPushButton* BitBtn1; // Cargar excel
    QPushButton* BitBtn2; // Exportar Anexo A
    QCheckBox* CBbajas;   // Ignorar Bajas
    QCheckBox* CBViv;     // Sin vivienda
    QCheckBox* CBSoloViv; // Sólo vivienda
    QDateEdit* DTFecha;
    QCheckBox* CBAhorro; // Exportar Ahorro Solidario
    TDBLookupComboBox* DBLookupComboBox1;
    QCheckBox* CBExten; // Exportar Extemporanea
    TDBLookupComboBox* DBLookupComboBox2;
    QLineEdit* Edit1;
    QPushButton* BitBtn3; // Cargar curps
    QPushButton* BitBtn4; // Solidario
    QPushButton* BitBtn5; // extemporaneos
    QPushButton* BitBtn6; // Todos
    QPushButton* BitBtn7; // Ninguno
    TDBGrid* DBGrid1;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn8; // verificar bajas
    QPushButton* BitBtn9; // &Salir

    // The sheet chooser of "Cargar excel" and the CURP list of "Cargar curps".
    void FijarVentanas(TFElegirArch* elegir, TFCargarCurp* curps);
    // The hub's button: the list and the period lists are read again, then the window
    // is shown.
    void Abrir();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void Edit1Change();

private:
    enum class Forma { Todos, Filtro, Elegidos, ElegidosCompletos };
    void CrearControles();
    void FijarForma(Forma forma);
    void ReabrirLista();
    void ReabrirPeriodos();
    // Runs a change of the marks, then reopens the list; false when it failed.
    bool Marcar(const std::function<void()>& cambio);
    // "Solidario" and "extemporaneos": the period chosen in lista, else sinPeriodo is said.
    void MarcarPeriodo(TDBLookupComboBox* lista, const QString& sinPeriodo,
                       void (*marcar)(TConexion&, qint64));

    Forma m_forma = Forma::Todos;
    TFElegirArch* m_elegir = nullptr;
    TFCargarCurp* m_curps = nullptr;
};
