#pragma once

#include "almacen/IndiceNocase.h"
#include "almacen/Sentencia.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

class HojaExcel;
class TConexion;

// The CURP rule of the imports: a CURP names the employee whose Curp or Curp_2 equals it
// (as the store compares text); when several do, the first in the table's order. A blank
// CURP names no one.
class BuscadorCurp
{
public:
    // The employee a CURP names. numEmp (UTF-8, without data when the employee has no
    // NumEmp, as Sentencia reads and binds a null) stays valid until the next lookup.
    struct Hallado {
        qint64 id = 0;
        std::string_view numEmp;
    };

    // Without conNumEmp a lookup gives the id alone (numEmp without data), and a preload
    // reads only the two CURP indexes, a small part of the table's pages.
    explicit BuscadorCurp(TConexion& base, bool conNumEmp = true);
    // False when the CURP names no one. Once preloaded, lookups read memory only and may
    // run on another thread than the store's.
    bool Buscar(std::string_view curp, Hallado& hallado); // UTF-8
    // For a run of many lookups: reads every employee's keys once, so that each lookup is a
    // probe in memory with the same result (texts equal as the store compares them, ASCII
    // letters without regard to case). The keys are not read again during the run.
    void Precargar(TConexion& base);
    // For a load of the sheet: preloads when its rows are many enough to pay for reading
    // every key, and always when they are read on a thread of their own (ImportarHoja), so
    // that the lookups can be made there.
    void PrepararPara(TConexion& base, const HojaExcel& hoja);

private:
    struct Empleado {
        qint64 id;
        uint32_t numEmp;     // offset in m_numEmps
        int32_t largoNumEmp; // -1: no NumEmp
    };

    Sentencia m_consulta;
    std::string m_numEmp; // NumEmp of the last lookup in the store
    bool m_conNumEmp = true;
    bool m_precargado = false;
    bool m_idEnIndice = false; // the preload keeps the id itself as each key's number
    IndiceNocase m_indice;     // Curp and Curp_2 -> index in m_empleados
    std::vector<Empleado> m_empleados;
    std::string m_numEmps;
};
