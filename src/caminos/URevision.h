#pragma once

#include "caminos/ComparacionPeriodos.h"
#include "caminos/RevisionLayout.h"
#include "caminos/TotalesLayout.h"

#include <QDialog>
#include <QVector>
#include <optional>

class GraficaBarras;
class ModeloRevision;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

// The check of a layout file before it is written. "Observaciones": the findings in a
// sortable table (line, employee, field, fault or warning, message). "Contenido": what the
// file will hold: its record count, the total of each amount column and the list of records.
// "Periodo anterior" (voluntary and late-payment files): the period beside the previous one,
// with the employees new, gone and changed by more than a threshold the user sets, and the
// totals of the last twelve periods as a bar chart. Buttons "Guardar lista...", "Escribir de
// todos modos" ("Escribir el archivo" when there are only warnings or none) and "Cancelar".
class TFRevision : public QDialog
{
    Q_OBJECT

public:
    // archivo: the name proposed for the layout file; the list's name is made from it.
    // contenido and comparacion, when given, fill their tabs.
    TFRevision(const QVector<Hallazgo>& hallazgos, QWidget* padre = nullptr,
               const QString& archivo = {}, const TotalesLayout* contenido = nullptr,
               const ComparacionPeriodos* comparacion = nullptr);

    // True when the user chose to write the file anyway.
    static bool Confirmar(const QVector<Hallazgo>& hallazgos, QWidget* padre,
                          const QString& archivo = {}, const TotalesLayout* contenido = nullptr,
                          const ComparacionPeriodos* comparacion = nullptr);

    // Test hooks: once enabled the dialog is not shown and the answer is "Escribir de todos
    // modos", unless the next one is asked for real; Mostrados() counts the findings lists
    // met.
    static void ModoPrueba(bool activo);
    static void MostrarSiguienteReal();
    static int Mostrados();

    QTabWidget* Pestanas;
    QLabel* Label1;
    QTableView* Tabla; // over a model of the findings, sorted through a proxy
    // "Contenido": the count and total, each amount column's total, every record.
    QLabel* LContenido = nullptr;
    QTableView* TablaTotales = nullptr;
    QTableView* TablaRegistros = nullptr;
    // "Periodo anterior".
    QLabel* LPeriodos = nullptr;
    QDoubleSpinBox* EUmbral = nullptr;
    QLabel* LCambios = nullptr;
    QTableView* TablaComparacion = nullptr;
    GraficaBarras* Grafica = nullptr;
    QPushButton* BGuardar;
    QPushButton* BEscribir;
    QPushButton* BCancelar;

private:
    void GuardarLista();
    void PonerContenido();
    void PonerComparacion();
    void UmbralCambiado();

    QVector<Hallazgo> m_hallazgos;
    QString m_archivo;
    std::optional<TotalesLayout> m_contenido;
    std::optional<ComparacionPeriodos> m_comparacion;
    QVector<std::pair<QString, ComparacionPeriodos::Empleado>> m_filasComparacion;
    ModeloRevision* m_modeloComparacion = nullptr;
};
