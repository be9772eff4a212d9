#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TConexion;

// Every way of setting or clearing the export mark Elegido of Empleados. The marks of
// Solidario, Extemporaneos and Curps add to those already set. Shared by the window and
// the command-line tool.
class Seleccion
{
public:
    // "Solidario" or "extemporaneos" (or the export option) without a period chosen.
    static const QString kSinBimestre;
    static const QString kSinBimestreExt;

    static void Todos(TConexion& base);
    static void Ninguno(TConexion& base);
    // Marks the employees whose NumEmp has a row in the voluntary period (EmpleadosBim),
    // whatever its amount. Throws "No existe el bimestre N." for an unknown period.
    static void Solidario(TConexion& base, qint64 idBimestre);
    // The same over the late-payment period (EmpleadosBimExt).
    static void Extemporaneos(TConexion& base, qint64 idBimestre);
    // Marks every employee whose Curp or Curp_2 equals a line; empty lines are skipped and
    // the others are taken exactly as typed.
    static void Curps(TConexion& base, const QStringList& lineas);
    // The CURP of each chosen employee, as stored, then their count: the lines
    // "verificar bajas" adds to its list.
    static void VerificarBajas(TConexion& base, const std::function<void(const QString&)>& linea);
};
