#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

class TConexion;

// The CURP rule of the imports: a CURP names the employee whose Curp or Curp_2 equals it
// (as the store compares text); when several do, the first in the table's order. A blank
// CURP names no one.
class BuscadorCurp
{
public:
    explicit BuscadorCurp(TConexion& base);
    // NumEmp and IdEmpleado of the employee the CURP names (either may be null); false
    // when none.
    bool Buscar(const QString& curp, QVariant* numEmp, qint64* idEmpleado = nullptr);

private:
    QSqlQuery m_consulta;
};
