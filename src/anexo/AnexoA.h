#pragma once

#include "app/RegistroArchivos.h"
#include "base/Progreso.h"
#include "caminos/TotalesLayout.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

struct Hallazgo;
class EscritorAnsi;
class Sentencia;
class TablaCampos;
class TConexion;

// What the export window's check boxes, lists and date choose.
struct OpcionesAnexo {
    QDate fecha;               // "Fecha del anexo"
    bool ignorarBajas = true;  // leaves out the chosen employees with a termination date
    bool sinVivienda = false;  // housing salary written as zeros
    bool soloVivienda = false; // the two salaries before the housing salary as zeros
    // "Exportar Ahorro Solidario": amount A from this voluntary period's Ahorro_ST.
    std::optional<qint64> ahorroSolidario;
    // "Exportar Extemporanea": salary S from this late-payment period's SueldoBas.
    std::optional<qint64> extemporanea;
};

// The Annex A file: the data of the employees chosen for export. Shared by the window and
// the command-line tool.
class AnexoA
{
public:
    // Throws "No existe el bimestre N." for a chosen period that does not exist.
    static void VerificarPeriodos(TConexion& base, const OpcionesAnexo& opciones);
    // Employees the file carries: the chosen ones, without those with a termination date
    // when ignorarBajas.
    static qint64 ContarRegistros(TConexion& base, const OpcionesAnexo& opciones);
    // Those employees in file order, the columns Registro reads.
    static Sentencia Seleccionados(TConexion& base, const OpcionesAnexo& opciones);
    // The header with the count, then one "M" record per employee in the store's order,
    // all from one read. exportado gets each record's Curp as stored. Nobody chosen gives
    // the header alone, with the count 0.
    // Returns what the file held.
    static ResumenArchivo CrearArchivo(TConexion& base, const OpcionesAnexo& opciones,
                                       EscritorAnsi& salida,
                                       const std::function<void(const QString&)>& exportado = {},
                                       const AvisoProgreso& progreso = {});
    // The file as the register of files names it: its kind and the options as valtiner-cli
    // takes them.
    static ArchivoEnviado Registro(const OpcionesAnexo& opciones);
    // What the clearing house may reject in the file CrearArchivo writes with those
    // options, in file order; the same read and rows as the file.
    // contenido, when given, gets what the file will hold, with every record.
    static QVector<Hallazgo> Revisar(TConexion& base, const OpcionesAnexo& opciones,
                                     TotalesLayout* contenido = nullptr);
    // The fields of the "M" record with those options, from the columns of Seleccionados,
    // the salary S and the amount A worked out for each record, and the header values'
    // Cve_entidad as a value of the whole file.
    static TablaCampos Campos(const OpcionesAnexo& opciones);
};
