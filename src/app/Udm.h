#pragma once

#include <QObject>

class TConexion;
class TTable;
class TDataSource;

// The data module: the one store connection of the program and the user table that the
// sign-in list shows.
class Tdm : public QObject
{
    Q_OBJECT
public:
    explicit Tdm(QObject* padre = nullptr);
    ~Tdm() override;

    TConexion* Conector;
    TTable* TUsuario;
    TDataSource* DSUsuario;
};

extern Tdm* dm;
