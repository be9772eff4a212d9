#pragma once

#include "layout/UEncabezadoLayout.h"
#include "plataforma/Progreso.h"

#include <QString>
#include <functional>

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

// Writes the header, then one record per row of the query (bound, not yet stepped), in its
// order. The caller runs this inside one read of the store (LecturaUnica), so the header's
// count and the records agree.
void EscribirRegistros(EscritorAnsi& salida, const QString& encabezado, Sentencia& consulta,
                       qint64 total, const std::function<QString(const Sentencia&)>& registro,
                       const AvisoProgreso& progreso);
// The same with the records handed out by siguiente (false after the last one), for a
// writer that reads its rows another way.
void EscribirRegistros(EscritorAnsi& salida, const QString& encabezado, qint64 total,
                       const std::function<bool(QString& registro)>& siguiente,
                       const AvisoProgreso& progreso);
} // namespace ArchivoLayout
