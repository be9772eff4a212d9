#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <vector>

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
    // For a run of many lookups: reads every employee's keys once, so that each lookup is a
    // probe in memory with the same result (texts equal as the store compares them, ASCII
    // letters without regard to case). The keys are not read again during the run.
    void Precargar(TConexion& base);
    // Preloads when a run of about `busquedas` lookups pays for reading every key.
    void PrepararPara(TConexion& base, qint64 busquedas);

private:
    struct Empleado {
        qint64 id;
        QVariant numEmp;
    };
    QSqlQuery m_consulta;
    bool m_precargado = false;
    QHash<QByteArray, int> m_indice; // folded CURP -> first employee that has it
    std::vector<Empleado> m_empleados;
};
