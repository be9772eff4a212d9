#include "layout/ArchivoLayout.h"

#include "plataforma/EscritorAnsi.h"
#include "plataforma/Sentencia.h"
#include "plataforma/TConexion.h"
#include "plataforma/TTable.h"

const QString ArchivoLayout::kSinRegistros = QStringLiteral("No existen registros para exportar");

QString ArchivoLayout::Encabezado(TConexion& base, const DatosEncabezado& datos)
{
    TTable encabezado(&base, QStringLiteral("encabezado"));
    encabezado.Open();
    return EncabezadoLayout(encabezado, datos);
}

void ArchivoLayout::EscribirRegistros(EscritorAnsi& salida, const QString& encabezado,
                                      Sentencia& consulta, qint64 total,
                                      const std::function<QString(const Sentencia&)>& registro,
                                      const AvisoProgreso& progreso)
{
    EscribirRegistros(
        salida, encabezado, total,
        [&](QString& linea) {
            if (!consulta.Siguiente()) return false;
            linea = registro(consulta);
            return true;
        },
        progreso);
}

void ArchivoLayout::EscribirRegistros(EscritorAnsi& salida, const QString& encabezado, qint64 total,
                                      const std::function<bool(QString& registro)>& siguiente,
                                      const AvisoProgreso& progreso)
{
    salida.EscribirLinea(encabezado);
    MedidorProgreso medidor(progreso);
    qint64 hechas = 0;
    QString linea;
    while (siguiente(linea)) {
        salida.EscribirLinea(linea);
        medidor.Avanzar(++hechas, total);
    }
}
