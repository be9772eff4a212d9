#pragma once

#include <QString>
#include <QVariantList>

// Stores of many fictional employees for benchmarks. A store of N employees is built once,
// in one transaction, and kept in the temporary folder by N and schema, so later runs reuse it.
// Treat it as read-only: copy the file before writing to it.
class GeneradorAlmacen
{
public:
    // Path of a store holding `empleados` employees (IdEmpleado 1..N), built when missing.
    static QString Preparar(int empleados);
    // A private copy of that store in carpeta, for a benchmark that writes to it.
    static QString Copiar(int empleados, const QString& carpeta);

    // The values employee i (0-based) gets, so a benchmark can look them up or build
    // workbooks that match them.
    static QString NumEmp(int i);
    static QString Curp(int i);
    static QString Rfc(int i);
    // Every value employee i gets, in this order: NumEmp, Nombres, Apaterno, Amaterno, Rfc,
    // Curp, NSS, Cve_ramo, Cve_Pagaduria, Fecha_nac, Entidad_Nac, Sexo, EdoCivil, Domicilio,
    // Colonia, Poblacion, CodPos, Entidad, Nombramiento, RegAfore, FechaIngreso, FechaCot,
    // CredFov, DiasCot, DiasInc, DiasAus, SueldoBasCot, SueldoRCV, SueldoViv, AhorroSol,
    // ImpAhoSol, Elegido.
    static QVariantList Valores(int i);

private:
    static void Construir(const QString& ruta, int empleados);
};
