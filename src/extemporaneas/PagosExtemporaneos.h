#pragma once

#include "app/RegistroArchivos.h"
#include "base/Progreso.h"
#include "caminos/Cargas.h"
#include "caminos/ComparacionPeriodos.h"
#include "caminos/TotalesLayout.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

struct Hallazgo;
class EscritorAnsi;
class HojaExcel;
class Sentencia;
class TablaCampos;
class TConexion;

// Which amounts the late-payment records carry, from the window's two check boxes.
enum class ModoVivienda {
    SinVivienda,  // both clear: payment type 02, base salary twice, no housing amount
    ConVivienda,  // "Vivienda": payment type 02, base salary three times
    SoloVivienda, // "Solo vivienda" (whatever "Vivienda" shows): payment type 04, housing only
};

// The rows of one late-payment period: loading them from a sheet, writing their layout
// file, deleting them. Shared by the window and the command-line tool.
class PagosExtemporaneos
{
public:
    static ModoVivienda Modo(bool vivienda, bool soloVivienda);

    // Throws ErrorOperacion when no late-payment period has that identifier.
    static void VerificarPeriodo(TConexion& base, qint64 idBimestre);

    // Loads every sheet row whose CURP names an employee (no filter, no de-duplication):
    // columns by position, days and solidarity saving as text, amounts as numbers, the
    // ninth column (housing) only with incluirVivienda. Every other CURP goes alone to
    // faltante. A sheet with too few columns is refused before anything is written; rows
    // are saved as the load goes, so a failure keeps the rows before it.
    // With opciones.simular nothing is written; the summary tells what was or would be.
    static ResumenCarga Importar(TConexion& base, qint64 idBimestre, HojaExcel& hoja,
                                 bool incluirVivienda,
                                 const std::function<void(const QString&)>& faltante,
                                 const AvisoProgreso& progreso = {},
                                 const OpcionesCarga& opciones = {});

    static qint64 ContarRegistros(TConexion& base, qint64 idBimestre);
    // The rows of the period in file order with their employee's values, as the file reads
    // them.
    static Sentencia Filas(TConexion& base, qint64 idBimestre);
    // The period's layout file: the header from the header values as stored now, then one
    // "E" record per row of the period in the rows' order, all from one read. A period
    // without rows throws "No existen registros para exportar" and writes nothing.
    // Returns what the file held.
    static ResumenArchivo CrearArchivo(TConexion& base, qint64 idBimestre, const QDate& fecha,
                                       ModoVivienda modo, EscritorAnsi& salida,
                                       const AvisoProgreso& progreso = {});
    // The period's file as the register of files names it: kind, period, and the options as
    // valtiner-cli takes them (the two check boxes as ticked).
    static ArchivoEnviado Registro(qint64 idBimestre, const QDate& fecha, bool vivienda,
                                   bool soloVivienda);
    // What the period's file holds in that mode, counted as the file writes it; lista: every
    // record too.
    static TotalesLayout Totales(TConexion& base, qint64 idBimestre, ModoVivienda modo, bool lista);
    // The period beside the previous late-payment period, the files in that mode, with the
    // totals of the last twelve.
    static ComparacionPeriodos Comparar(TConexion& base, qint64 idBimestre, ModoVivienda modo);
    // The fields of the "E" detail record in that mode, from the columns of Filas; periodo
    // is PeriodoLayout of the period. The header values' Cve_entidad is a value of the
    // whole file, which CrearArchivo sets.
    static TablaCampos Campos(ModoVivienda modo, const QString& periodo);

    // What the clearing house may reject in the file CrearArchivo writes in that mode, in
    // file order; the same read and rows as the file.
    // contenido, when given, gets what the file will hold, with every record.
    static QVector<Hallazgo> Revisar(TConexion& base, qint64 idBimestre, ModoVivienda modo,
                                     TotalesLayout* contenido = nullptr);

    static void Eliminar(TConexion& base, qint64 idBimestre);
};
