#pragma once

#include "almacen/FilaCopiada.h"
#include "app/RegistroArchivos.h"
#include "base/Progreso.h"
#include "caminos/TotalesLayout.h"
#include "caminos/UEncabezadoLayout.h"

#include <QString>
#include <functional>
#include <vector>

class EscritorAnsi;
class Sentencia;
class TConexion;

// What the four layout files share below their windows and the command-line tool.
namespace ArchivoLayout
{
// A period file asked for a period without rows.
extern const QString kSinRegistros;

// Header record from the header values as stored now (read afresh every time).
QString Encabezado(TConexion& base, const DatosEncabezado& datos);

// How the records of a file are made from its query's rows.
struct Armado {
    // The record of a row; on a thread of its own, so it reads only the copied row and what
    // preparar made.
    std::function<QString(const FilaCopiada&)> registro;
    // Run on that thread before the first record.
    std::function<void()> preparar;
    // Run on the caller's thread for each row as it is read.
    std::function<void(const Sentencia&)> leida;
};

// Writes the header, then one record per row of the query (bound, not yet stepped), in its
// order. The caller runs this inside one read of the store (LecturaUnica), so the header's
// count and the records agree. The caller's thread reads the rows, each column copied in
// the form formas gives (text past its end); another builds and writes the records, so a
// large file takes both cores.
void EscribirRegistros(EscritorAnsi& salida, const QString& encabezado, Sentencia& consulta,
                       qint64 total, const std::vector<FilaCopiada::Forma>& formas,
                       const Armado& armado, const AvisoProgreso& progreso);

// The one way a layout file is written, for the windows and valtiner-cli alike: checks that
// the one acting may write files, writes the file at ruta through escribir (which returns
// what the file held), moves it into place and only then records it in the store with its
// SHA-256 (RegistroArchivos). archivo gives the kind, period and options; the rest is filled
// in and returned. A file written but not recorded (the store refused the row) is reported
// as such.
ArchivoEnviado Escribir(TConexion& base, const QString& ruta, ArchivoEnviado archivo,
                        const std::function<ResumenArchivo(EscritorAnsi&)>& escribir);
// The file of the same kind and period written before, if any (anexo and bajas: today).
std::optional<ArchivoEnviado> Anterior(TConexion& base, const ArchivoEnviado& archivo);
// The role check of Escribir, for a window that asks before the save dialog.
void ExigirEscritura();
} // namespace ArchivoLayout
