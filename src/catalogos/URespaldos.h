#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The store's own backups: date, size and schema version of each, newest first, and the
// restore of the one chosen (administrators only). A restore ends the program: every window
// holds rows of the store as it was.
class TFRespaldos : public QDialog
{
    Q_OBJECT
public:
    explicit TFRespaldos(QWidget* padre = nullptr);

    QLabel* LabelCarpeta;
    QTableWidget* Lista;
    QPushButton* BtnRestaurar;
    QPushButton* BtnCerrar;

    // Lists the backups of the store the program has open, and shows the window.
    void Abrir();
    // Reads the folder again.
    void Llenar();
    // Why the one acting may not restore this store from here; empty when they may.
    QString SinRestaurar() const;
    // "Restaurar": after the confirmation, the chosen backup replaces the store.
    void BtnRestaurarClick();

private:
    QString m_carpeta;
};
