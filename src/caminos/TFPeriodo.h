#pragma once

#include "caminos/InformeCarga.h"

#include <QDialog>
#include <QString>
#include <memory>

class ConexionLibro;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDataSource;
class TFBuscarPeriodo;
class TFElegirHojaBase;
class TTable;

// The tables a period window works on.
struct TablasPeriodo {
    QString periodos;       // "Bimestres" or "BimestresExt"
    QString filas;          // "EmpleadosBim" or "EmpleadosBimExt"
    QString nombrePeriodos; // object name of the period table
    int primerAnio = 2012;  // first year of the year list
    // The amount columns of the rows, totalled under the grid.
    QVector<InformeCarga::ColumnaImporte> importes;
};

// What the two period windows share: the top band (period buttons and bound boxes), the
// middle band ("Cargar Excel...", "Eliminar Aportaciones", the emission date), the grid
// of the current period's rows with their count and totals under it, the tie of that grid
// to the current period, the button enabling rule and the period search. A road adds its own
// buttons and handlers.
class TFPeriodo : public QDialog
{
    Q_OBJECT
public:
    TFPeriodo(const TablasPeriodo& tablas, TFBuscarPeriodo* busqueda, QWidget* padre = nullptr);
    ~TFPeriodo() override;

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
    TDBGrid* DBGrid1;
    QLabel* LblTotales; // under the grid: the current period's row count and amount totals

    // The hub's button: the period table is read again, so the window starts from the
    // store's current periods (a pending edit is dropped), then the window is shown.
    void Abrir();
    // The chooser "Cargar Excel..." shows; it loads into this window's current period.
    void FijarElegirHoja(TFElegirHojaBase* elegir);

    // IdBimestre of the current period; 0 when there is none or it is not saved yet.
    qint64 PeriodoActual() const;
    // Reads the rows of the current period again.
    void RefrescarNodos();
    // The line under the grid, from the store: kept current after a load, an edit of a row
    // in the grid, a delete and a move to another period.
    void ActualizarTotales();

    void TBimestresAfterScroll();
    void DSBimestresStateChange();
    void btnBuscarClick();
    void BitBtn1Click();
    void BitBtn5Click();

protected:
    // The middle band, for a road's own buttons; the file button goes at its right edge.
    QHBoxLayout* BandaMedia;
    QHBoxLayout* BandaSuperior;
    QPushButton* BotonMedio(const char* nombre, const QString& texto, int icono);
    void PonerBotonArchivo(QPushButton* boton);
    // Before a period file: false, with the reason shown, when there is no current period
    // or it has no rows.
    bool FilasParaArchivo();
    // The name proposed for the current period's file: tipo, year and period number
    // ("voluntarias-2027-3.txt").
    QString NombreArchivo(const QString& tipo) const;
    // After a period search left with "Aceptar" on a list with rows.
    virtual void PeriodoEncontrado() {}
    // After a load of the chooser that ended well.
    virtual void ImportacionTerminada() {}
    const TablasPeriodo& Tablas() const { return m_tablas; }

private:
    void CrearControles();

    TablasPeriodo m_tablas;
    TFBuscarPeriodo* m_busqueda;
    TFElegirHojaBase* m_elegir = nullptr;
};
