#pragma once

#include "app/RegistroArchivos.h"

#include <QDialog>
#include <QVector>

class ModeloArchivos;
class QLabel;
class QPushButton;
class QTableView;

// "Archivos generados": the register of the layout files written (when, who, kind, period,
// options, records, amount, SHA-256, name), newest first, and "Comprobar archivo...", which
// tells whether a file on disk is the one the chosen row recorded.
class TFArchivos : public QDialog
{
    Q_OBJECT

public:
    explicit TFArchivos(QWidget* padre = nullptr);
    // Reads the register again and shows the window.
    void Abrir();
    // Reads the register again.
    void Cargar();

    QLabel* Label1;
    QTableView* Tabla;
    QPushButton* BComprobar;
    QPushButton* BCerrar;

private:
    void BComprobarClick();

    QVector<ArchivoEnviado> m_archivos;
    ModeloArchivos* m_modelo;
};
