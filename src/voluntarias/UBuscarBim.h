#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class TDBGrid;
class TDataSource;
class TQuery;

// Period search of the voluntary contributions window: year and period number.
class TFBuscarBim : public QDialog
{
    Q_OBJECT
public:
    explicit TFBuscarBim(QWidget* padre = nullptr);

    QComboBox* CBAnio;
    QComboBox* CBMes;
    TDBGrid* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    TQuery* QBimestres;
    TDataSource* DSBimestres;

    void CBAnioChange();
    // Reads the store again with the query last built.
    void Reabrir();
    // IdBimestre of the list's current row; null when the list is empty.
    QVariant IdElegido() const;
};

extern TFBuscarBim* FBuscarBim;
