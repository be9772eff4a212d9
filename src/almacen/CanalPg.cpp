#include "almacen/CanalPg.h"

#include "base/ErrorOperacion.h"

#include <libpq-fe.h>

namespace
{
// Writes sent ahead before waiting for their answers: the answers must fit in the socket's
// buffers, or both ends would wait for each other.
constexpr int kEnviadasPorEspera = 256;
constexpr qsizetype kBytesCopia = 256 * 1024;
} // namespace

CanalPg::~CanalPg() = default;

bool CanalPg::EsConexionPerdida(const QByteArray& e)
{
    return e.startsWith("08") || e == "57P01" || e == "57P02" || e == "57P03";
}

QString CanalPg::CausaEstado(const QByteArray& e)
{
    if (EsConexionPerdida(e))
        return QStringLiteral("Se perdió la conexión con el servidor de la base de datos: el "
                              "servidor se detuvo o cerró la conexión");
    if (e == "40001" || e == "40P01")
        return QStringLiteral("Otro usuario cambió los mismos datos al mismo tiempo; intente "
                              "de nuevo");
    if (e == "55P03") return QStringLiteral("La base de datos está bloqueada por otro programa");
    if (e == "42501")
        return QStringLiteral("El usuario de la base de datos no tiene permiso para esta "
                              "operación");
    if (e == "25006") return QStringLiteral("La base de datos es de sólo lectura");
    // A text where the field keeps numbers or dates, or a number too large for its field.
    if (e == "22P02" || e == "22007" || e == "22008")
        return QStringLiteral("Un valor no es del tipo de su campo en la base de datos");
    if (e == "22003") return QStringLiteral("Un número no cabe en su campo de la base de datos");
    if (e == "53100")
        return QStringLiteral("No hay espacio suficiente en el servidor para la base de datos");
    if (e.startsWith("53"))
        return QStringLiteral("El servidor de la base de datos no tiene recursos suficientes");
    if (e.startsWith("XX"))
        return QStringLiteral("El servidor de la base de datos informa un daño interno");
    return QString();
}

QString CanalPg::Mensaje(PGconn* pg, const PGresult* r)
{
    QString texto;
    QByteArray estado;
    if (r) {
        texto = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)).simplified();
        estado = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    }
    // libpq words a lost connection on several lines.
    if (texto.isEmpty()) texto = QString::fromUtf8(PQerrorMessage(pg)).simplified();
    if (PQstatus(pg) == CONNECTION_BAD && estado.isEmpty()) estado = "08000";
    const QString causa = CausaEstado(estado);
    if (causa.isEmpty()) return QStringLiteral("Error de la base de datos: ") + texto;
    // libpq's words for a dead connection are long and say no more than the cause.
    if (EsConexionPerdida(estado)) return causa + QLatin1Char('.');
    return causa + QStringLiteral(" (") + texto + QLatin1Char(')');
}

void CanalPg::Registrar(const QString& error)
{
    if (m_error.isEmpty()) m_error = error;
}

void CanalPg::Comprobar()
{
    if (m_error.isEmpty()) return;
    const QString error = std::exchange(m_error, QString());
    throw ErrorOperacion(error);
}

void CanalPg::Liberar()
{
    if (m_lector) {
        Lector* lector = std::exchange(m_lector, nullptr);
        lector->Retener();
    }
    TerminarCopia(true);
    TerminarTuberia(true);
    while (!m_olvidadas.isEmpty()) {
        const QByteArray orden = "DEALLOCATE " + m_olvidadas.takeLast();
        PQclear(PQexec(m_pg, orden.constData()));
    }
}

void CanalPg::Descartar()
{
    if (m_lector) std::exchange(m_lector, nullptr)->Retener();
    TerminarCopia(false);
    TerminarTuberia(false);
    m_error.clear();
}

void CanalPg::TerminarTuberia(bool informar)
{
    if (!m_tuberia) return;
    if (PQpipelineSync(m_pg) != 1) {
        if (informar) Registrar(Mensaje(m_pg, nullptr));
    }
    // Each statement ends in a null result; the sync point ends the whole run.
    for (;;) {
        PGresult* r = PQgetResult(m_pg);
        if (!r) {
            if (PQstatus(m_pg) == CONNECTION_BAD) {
                if (informar) Registrar(Mensaje(m_pg, nullptr));
                break;
            }
            continue;
        }
        const ExecStatusType estado = PQresultStatus(r);
        if (estado == PGRES_FATAL_ERROR && informar) Registrar(Mensaje(m_pg, r));
        PQclear(r);
        if (estado == PGRES_PIPELINE_SYNC) break;
    }
    PQexitPipelineMode(m_pg);
    m_tuberia = false;
    m_enviadas = 0;
}

void CanalPg::Enviar(const QByteArray& nombre, int n, const char* const* valores,
                     const int* longitudes)
{
    if (m_lector) std::exchange(m_lector, nullptr)->Retener();
    TerminarCopia(true);
    if (!m_tuberia) {
        if (PQenterPipelineMode(m_pg) != 1) throw ErrorOperacion(Mensaje(m_pg, nullptr));
        m_tuberia = true;
    }
    if (PQsendQueryPrepared(m_pg, nombre.constData(), n, valores, longitudes, nullptr, 0) != 1) {
        const QString error = Mensaje(m_pg, nullptr);
        TerminarTuberia(false);
        throw ErrorOperacion(error);
    }
    if (++m_enviadas >= kEnviadasPorEspera) {
        TerminarTuberia(true);
        Comprobar();
    }
}

void CanalPg::Copiar(const QByteArray& orden, const QByteArray& fila)
{
    if (m_copia != orden) {
        Liberar();
        Comprobar();
        PGresult* r = PQexec(m_pg, orden.constData());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        const QString error = ok ? QString() : Mensaje(m_pg, r);
        PQclear(r);
        if (!ok) throw ErrorOperacion(error);
        m_copia = orden;
    }
    // The buffer keeps its room from one batch to the next.
    if (m_filasCopia.capacity() < kBytesCopia) m_filasCopia.reserve(2 * kBytesCopia);
    m_filasCopia.append(fila);
    if (m_filasCopia.size() >= kBytesCopia) {
        if (PQputCopyData(m_pg, m_filasCopia.constData(), int(m_filasCopia.size())) != 1) {
            const QString error = Mensaje(m_pg, nullptr);
            TerminarCopia(false);
            throw ErrorOperacion(error);
        }
        m_filasCopia.resize(0);
    }
}

void CanalPg::TerminarCopia(bool informar)
{
    if (m_copia.isEmpty()) return;
    m_copia.clear();
    const bool enviado =
        informar && (m_filasCopia.isEmpty() ||
                     PQputCopyData(m_pg, m_filasCopia.constData(), int(m_filasCopia.size())) == 1);
    m_filasCopia.clear();
    if (PQputCopyEnd(m_pg, enviado ? nullptr : "cancelada") != 1 && informar)
        Registrar(Mensaje(m_pg, nullptr));
    while (PGresult* r = PQgetResult(m_pg)) {
        if (PQresultStatus(r) == PGRES_FATAL_ERROR && informar) Registrar(Mensaje(m_pg, r));
        PQclear(r);
    }
    if (!enviado && informar) Registrar(Mensaje(m_pg, nullptr));
}
