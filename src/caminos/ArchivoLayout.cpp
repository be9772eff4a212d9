#include "caminos/ArchivoLayout.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Sesion.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "base/Hilo.h"
#include "base/Relevo.h"
#include "datos/TTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

const QString ArchivoLayout::kSinRegistros = QStringLiteral("No existen registros para exportar");

QString ArchivoLayout::Encabezado(TConexion& base, const DatosEncabezado& datos)
{
    TTable encabezado(&base, QStringLiteral("encabezado"));
    encabezado.Open();
    return EncabezadoLayout(encabezado, datos);
}

namespace
{

// Rows pass from the reading thread to the building one in batches: one hand-over per
// batch, not per row, and a bounded number of them, so memory stays small.
constexpr int kFilasPorLote = 256;
constexpr int kLotes = 16;

class Tuberia
{
public:
    Tuberia(Sentencia& consulta, const std::vector<FilaCopiada::Forma>& formas,
            const ArchivoLayout::Armado& armado)
        : m_consulta(consulta), m_formas(formas), m_armado(armado)
    {
        for (Lote& l : m_relevo.Lotes())
            l.filas.resize(kFilasPorLote);
    }

    void Correr(EscritorAnsi& salida, qint64 total, const AvisoProgreso& progreso)
    {
        Hilo constructor;
        if (!constructor.Iniciar([this, &salida] { Construir(salida); }))
            return Solo(salida, total, progreso); // no thread to be had
        try {
            Leer(total, progreso);
        } catch (...) {
            m_relevo.Parar();
            throw; // the builder is waited for as constructor goes
        }
        constructor.Esperar(); // raises the builder's failure
    }

private:
    struct Lote {
        std::vector<FilaCopiada> filas;
        int cantidad = 0;
    };

    // Everything on the caller's thread, row by row.
    void Solo(EscritorAnsi& salida, qint64 total, const AvisoProgreso& progreso)
    {
        if (m_armado.preparar) m_armado.preparar();
        MedidorProgreso medidor(progreso);
        FilaCopiada fila;
        qint64 hechas = 0;
        while (m_consulta.Siguiente()) {
            fila.Copiar(m_consulta, m_formas);
            if (m_armado.leida) m_armado.leida(m_consulta);
            salida.EscribirLinea(m_armado.registro(fila));
            medidor.Avanzar(++hechas, total);
        }
    }

    // The caller's thread: the only one that touches the store's connection. Stops when
    // the builder fails.
    void Leer(qint64 total, const AvisoProgreso& progreso)
    {
        MedidorProgreso medidor(progreso);
        qint64 hechas = 0;
        while (Lote* lote = m_relevo.Vacio()) {
            lote->cantidad = 0;
            bool fin = false;
            while (lote->cantidad < kFilasPorLote) {
                if (!m_consulta.Siguiente()) {
                    fin = true;
                    break;
                }
                lote->filas[size_t(lote->cantidad++)].Copiar(m_consulta, m_formas);
                if (m_armado.leida) m_armado.leida(m_consulta);
                medidor.Avanzar(++hechas, total);
            }
            m_relevo.Entregar();
            if (fin) return m_relevo.Terminar();
        }
    }

    void Construir(EscritorAnsi& salida)
    {
        try {
            if (m_armado.preparar) m_armado.preparar();
            QString registro;
            while (const Lote* lote = m_relevo.Lleno()) {
                for (int i = 0; i < lote->cantidad; ++i) {
                    registro = m_armado.registro(lote->filas[size_t(i)]);
                    salida.EscribirLinea(registro);
                }
                m_relevo.Devolver();
            }
        } catch (...) {
            m_relevo.Parar(); // the reading side stops; the failure goes to Esperar
            throw;
        }
    }

    Sentencia& m_consulta;
    const std::vector<FilaCopiada::Forma>& m_formas;
    const ArchivoLayout::Armado& m_armado;
    Relevo<Lote, kLotes> m_relevo;
};

} // namespace

void ArchivoLayout::EscribirRegistros(EscritorAnsi& salida, const QString& encabezado,
                                      Sentencia& consulta, qint64 total,
                                      const std::vector<FilaCopiada::Forma>& formas,
                                      const Armado& armado, const AvisoProgreso& progreso)
{
    salida.EscribirLinea(encabezado);
    Tuberia(consulta, formas, armado).Correr(salida, total, progreso);
}

void ArchivoLayout::ExigirEscritura()
{
    Sesion::Exigir({Sesion::Rol::Administrador, Sesion::Rol::Capturista},
                   QStringLiteral("escribir un archivo de layout"));
}

std::optional<ArchivoEnviado> ArchivoLayout::Anterior(TConexion& base,
                                                      const ArchivoEnviado& archivo)
{
    return RegistroArchivos::Anterior(base, archivo.tipo, archivo.periodo, QDate::currentDate());
}

ArchivoEnviado ArchivoLayout::Escribir(TConexion& base, const QString& ruta, ArchivoEnviado archivo,
                                       const std::function<ResumenArchivo(EscritorAnsi&)>& escribir)
{
    ExigirEscritura();
    EscritorAnsi salida(ruta);
    RegistroArchivos::Huella huella;
    salida.Observar([&huella](QByteArrayView bytes) { huella.Agregar(bytes); });
    const ResumenArchivo resumen = escribir(salida);
    salida.Cerrar();
    archivo.fecha = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    archivo.quien = Sesion::Quien();
    archivo.registros = resumen.registros;
    archivo.centavos = resumen.centavos;
    archivo.sha256 = huella.Hex();
    const QFileInfo info(ruta);
    archivo.nombre = info.fileName();
    archivo.ruta = info.absoluteFilePath();
    try {
        RegistroArchivos::Registrar(base, archivo);
    } catch (const ErrorOperacion& e) {
        throw ErrorOperacion(QStringLiteral("El archivo %1 se escribió, pero no quedó registrado "
                                            "en la base de datos: %2")
                                 .arg(QDir::toNativeSeparators(ruta), e.Mensaje()));
    }
    return archivo;
}
