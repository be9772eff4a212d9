#pragma once

#include <QDialog>
#include <memory>

class ConexionLibro;
class QDateEdit;
class QPushButton;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDataSource;
class TQuery;
class TTable;

// Voluntary contributions: the periods, the rows of the current period, and the buttons
// that load a workbook into it, write its layout file or delete its rows.
class TFBimestre : public QDialog
{
    Q_OBJECT
public:
    explicit TFBimestre(QWidget* padre = nullptr);
    ~TFBimestre() override;

    TTable* TBimestres;
    TDataSource* DSBimestres;
    TTable* TNodos;
    TDataSource* DSNodos;
    TTable* TEncabezado;
    // The workbook picked by "Cargar Excel...", open until the next one.
    std::unique_ptr<ConexionLibro> ADOConnection1;

    QPushButton* BtnNuevo;
    QPushButton* BtnEditar;
    QPushButton* BtnEliminar;
    QPushButton* BtnGuardar;
    QPushButton* BtnCancelar;
    QPushButton* btnBuscar;
    QPushButton* BtnCerrar;
    TDBComboBox* DBComboBox1; // Bimestre
    TDBComboBox* DBComboBox2; // Anio
    TDBEdit* DBEdit1;         // Observaciones
    QPushButton* BitBtn1;     // Cargar Excel...
    QPushButton* BitBtn5;     // Eliminar Aportaciones
    QDateEdit* FechaEm;
    QPushButton* BitBtn4; // Crear Ap. Voluntarias
    TDBGrid* DBGrid1;

    // IdBimestre of the current period; 0 when there is none or it is not saved yet.
    qint64 PeriodoActual() const;
    // Reads the rows of the current period again.
    void RefrescarNodos();

    void TBimestresAfterScroll();
    void DSBimestresStateChange();
    void btnBuscarClick();
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn5Click();

private:
    void CrearControles();
};

extern TFBimestre* FBimestre;
