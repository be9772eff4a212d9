#pragma once

#include "catalogos/UNavegar.h"

#include <QVector>
#include <QWidget>
#include <utility>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TDataSource;
class TDBComboBox;
class TDBDateTimePicker;
class TDBEdit;
class TFBuscarEmp;
class TTable;

// The employee catalogue: one employee at a time, the navigator row, and the buttons that
// open every other window. Closing it ends the program.
class TFPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget* padre = nullptr);

    TTable* TEmpleados;
    TDataSource* DSEmpleados;
    BotonesNavegador Navegador;
    QPushButton* BitBtn3;
    // "Registros": a menu of the windows that list what the store has recorded (loads, files
    // sent, changes, backups). Each entry is an action of MenuRegistros that the program
    // wires to its window; the button is enabled once the menu has an entry.
    QToolButton* BtnRegistros;
    QMenu* MenuRegistros;
    // Adds an entry to MenuRegistros (objectName nombre) and enables the button.
    QAction* AgregarRegistro(const char* nombre, const QString& texto);

    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    TDBEdit* DBEdit3;
    TDBEdit* DBEdit4;
    TDBEdit* DBEdit5;
    TDBEdit* DBEdit6;
    TDBEdit* DBEdit8;
    TDBEdit* DBEdit7;
    TDBEdit* DBEdit9;
    TDBEdit* DBEdit10;
    TDBDateTimePicker* JvDBDateTimePicker1;
    TDBComboBox* JvDBComboBox1;
    TDBComboBox* JvDBComboBox3;
    TDBComboBox* JvDBComboBox2;
    TDBEdit* DBEdit11;
    TDBEdit* DBEdit12;
    TDBEdit* DBEdit13;
    // Warning signs beside NSS, CURP and RFC: shown, with the reason as tooltip, while the
    // value fails its structure or check digit.
    QLabel* AvisoNss;
    QLabel* AvisoCurp;
    QLabel* AvisoRfc;

    QPushButton* BitBtn2;
    QPushButton* BitBtn7;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    QPushButton* BitBtn9;
    QPushButton* BitBtn8;
    QPushButton* BitBtn4;
    QPushButton* BitBtn1;

    // The employee search "&Buscar..." opens.
    void FijarBusqueda(TFBuscarEmp* busqueda) { m_busqueda = busqueda; }

    void NavegadorClick(AccionNavegador accion);
    void BitBtn3Click();
    void BitBtn1Click();
    void DSEmpleadosStateChange();

Q_SIGNALS:
    // The buttons that open another window; the program wires each to its window. A
    // button nobody wired stays disabled.
    void BitBtn2Click(); // Ap. Voluntarias
    void BitBtn7Click(); // Pagos Extemporaneos
    void BitBtn5Click(); // Encabezado
    void BitBtn6Click(); // Usuarios
    void BitBtn9Click(); // Bajas
    void BitBtn8Click(); // Importar...
    void BitBtn4Click(); // Acerca de...

protected:
    void closeEvent(QCloseEvent* e) override;
    void connectNotify(const QMetaMethod& senal) override;

private:
    QWidget* ConAviso(QLineEdit* caja, QLabel* aviso, QString (*revisar)(const QString&));
    void CrearControles();
    QPushButton* BotonInferior(const char* nombre, const QString& texto, int icono);
    QVector<std::pair<QPushButton*, void (TFPrincipal::*)()>> BotonesVentana() const;

    TFBuscarEmp* m_busqueda = nullptr;
};
