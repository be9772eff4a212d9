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

// The voluntary contributions of one period: loading them from a sheet, writing their
// layout file, deleting them. Shared by the window and the command-line tool.
class AportacionesVoluntarias
{
public:
    // Throws ErrorOperacion when no period has that identifier.
    static void VerificarPeriodo(TConexion& base, qint64 idBimestre);

    // Loads the rows of the sheet with a positive amount whose CURP names an employee;
    // every other CURP goes to faltante as "CURP Faltante". Rows are saved as the load goes:
    // a failure keeps the rows before it.
    // With opciones.simular nothing is written; the summary tells what was or would be.
    static ResumenCarga Importar(TConexion& base, qint64 idBimestre, HojaExcel& hoja,
                                 const std::function<void(const QString&)>& faltante,
                                 const AvisoProgreso& progreso = {},
                                 const OpcionesCarga& opciones = {});

    static qint64 ContarRegistros(TConexion& base, qint64 idBimestre);
    // The rows of the period in file order with their employee's values, as the file reads
    // them.
    static Sentencia Filas(TConexion& base, qint64 idBimestre);
    // The period's layout file: the header from the header values as stored now, then
    // one detail record per row of the period in the rows' order, all from one read.
    // A period without rows throws "No existen registros para exportar" and writes nothing.
    // Returns what the file held.
    static ResumenArchivo CrearArchivo(TConexion& base, qint64 idBimestre, const QDate& fecha,
                                       EscritorAnsi& salida, const AvisoProgreso& progreso = {});
    // The period's file as the register of files names it: kind, period, and the options as
    // valtiner-cli takes them.
    static ArchivoEnviado Registro(qint64 idBimestre, const QDate& fecha);
    // What the period's file holds, counted as the file writes it; lista: every record too.
    static TotalesLayout Totales(TConexion& base, qint64 idBimestre, bool lista);
    // The period beside the previous voluntary period, with the totals of the last twelve.
    static ComparacionPeriodos Comparar(TConexion& base, qint64 idBimestre);
    // The fields of the "020982" detail record, from the columns of Filas; the employee's
    // are blank for a row whose employee is not found.
    static TablaCampos Campos();

    // What the clearing house may reject in the file CrearArchivo writes for the period,
    // in file order; the same read and rows as the file. contenido, when given, gets what
    // the file will hold, with every record.
    static QVector<Hallazgo> Revisar(TConexion& base, qint64 idBimestre,
                                     TotalesLayout* contenido = nullptr);

    static void Eliminar(TConexion& base, qint64 idBimestre);
};
