#include "datos/TQuery.h"

#include "almacen/GrupoPropio.h"
#include "almacen/LecturaConsulta.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"
#include "datos/VigilanteDatos.h"

#include <optional>

namespace
{
constexpr int kBloque = 256;

TDefCampo::Tipo TipoDe(const QMetaType& tipo)
{
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return TDefCampo::Entero;
    case QMetaType::Double:
        return TDefCampo::Real;
    case QMetaType::Bool:
        return TDefCampo::Logico;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TDefCampo::Fecha;
    default:
        return TDefCampo::Texto;
    }
}
} // namespace

TQuery::TQuery(TConexion* conexion, QObject* padre) : TDataSet(conexion, padre) {}

TQuery::~TQuery() = default;

void TQuery::SetSQL(const QString& sql, const QVariantList& parametros)
{
    m_sql = sql;
    m_parametros = parametros;
    m_filasPagina = 0;
}

void TQuery::FijarPaginas(int filas, const QString& clave)
{
    m_filasPagina = filas;
    m_clavePagina = clave;
}

void TQuery::AgregarCalculado(
    const QString& nombre, std::function<QVariant(const TQuery&, const QVector<QVariant>&)> calculo)
{
    m_nombresCalculados << nombre;
    m_calculos << std::move(calculo);
}

void TQuery::FijarActualizable(const QString& tabla, const QString& clave,
                               const QStringList& columnas)
{
    m_tablaActualizable = tabla;
    m_claveActualizable = clave;
    m_columnasActualizables = columnas;
}

void TQuery::AbrirCursor()
{
    if (!m_conexion) throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
    m_conexion->ExigirAbierta();
    m_filas.clear();
    std::unique_ptr<LecturaConsulta> lectura = m_conexion->AbrirLectura(m_sql, m_parametros);
    m_campos.clear();
    m_columnasSql = int(lectura->Columnas().size());
    for (const LecturaConsulta::Columna& columna : lectura->Columnas()) {
        TDefCampo c;
        c.nombre = columna.nombre;
        c.tipo = TipoDe(columna.tipo);
        c.soloLectura = !m_columnasActualizables.contains(c.nombre, Qt::CaseInsensitive);
        m_campos.append(c);
    }
    m_cursor = std::move(lectura);
    m_paginaPendiente = false;
    m_leidasPagina = 0;
    for (const QString& nombre : m_nombresCalculados) {
        TDefCampo c;
        c.nombre = nombre;
        c.soloLectura = true;
        m_campos.append(c);
    }
    LeerMasFilas();
}

void TQuery::CerrarCursor()
{
    m_cursor.reset();
    m_paginaPendiente = false;
    m_filas.clear();
}

void TQuery::LeerMasFilas()
{
    if (!HayMasFilas()) return;
    // The next page's statement runs only when more rows are asked for: a list that shows
    // its first screen runs one.
    if (!m_cursor) {
        m_paginaPendiente = false;
        if (!SiguientePagina()) return;
    }
    const int n = m_campos.size();
    const int antes = m_filas.size();
    for (int leidas = 0; leidas < kBloque; ++leidas) {
        QVector<QVariant> fila(n);
        try {
            if (!m_cursor->Siguiente(fila)) {
                // The statement ends here; releasing it keeps the store free for writers.
                m_cursor.reset();
                m_paginaPendiente = HaySiguientePagina();
                break;
            }
            ++m_leidasPagina;
        } catch (const ErrorOperacion&) {
            m_cursor.reset();
            throw;
        }
        for (int i = 0; i < m_calculos.size(); ++i)
            fila[m_columnasSql + i] = m_calculos[i](*this, fila);
        m_filas.append(std::move(fila));
    }
    if (m_filas.size() > antes && Active()) Q_EMIT FilasAgregadas();
}

bool TQuery::HaySiguientePagina()
{
    return m_filasPagina > 0 && m_leidasPagina >= m_filasPagina &&
           IndiceCampo(m_clavePagina) >= 0 && !m_filas.isEmpty() && !m_parametros.isEmpty();
}

bool TQuery::SiguientePagina()
{
    if (!HaySiguientePagina()) return false;
    const int clave = IndiceCampo(m_clavePagina);
    QVariantList parametros = m_parametros;
    parametros[0] = m_filas.last().value(clave);
    m_cursor = m_conexion->AbrirLectura(m_sql, parametros);
    m_leidasPagina = 0;
    return true;
}

bool TQuery::Asegurar(int fila)
{
    while (fila >= m_filas.size() && HayMasFilas())
        LeerMasFilas();
    return fila >= 0 && fila < m_filas.size();
}

void TQuery::LeerTodo()
{
    while (HayMasFilas())
        LeerMasFilas();
}

int TQuery::RecordCount()
{
    if (!Active() && !HayMasFilas()) return int(m_filas.size());
    LeerTodo();
    return int(m_filas.size());
}

QVector<QVariant> TQuery::LeerFila(int fila)
{
    return Asegurar(fila) ? m_filas[fila] : QVector<QVariant>();
}

QVariant TQuery::ValorEn(int fila, int campo)
{
    if (!Asegurar(fila)) return {};
    return m_filas[fila].value(campo);
}

void TQuery::GuardarFila(bool nueva, const QVector<bool>& cambiados)
{
    if (nueva) throw ErrorOperacion(QStringLiteral("No se pueden agregar filas a esta consulta."));
    const int clave = IndiceCampo(m_claveActualizable);
    if (clave < 0 || m_actual < 0 || m_actual >= m_filas.size())
        throw ErrorOperacion(QStringLiteral("No se puede guardar la fila de esta consulta."));
    QStringList asignaciones, columnas, nombres;
    QVariantList valores;
    for (int i = 0; i < m_campos.size(); ++i) {
        if (!cambiados.value(i) || m_campos[i].soloLectura) continue;
        columnas << IdentificadorSql(m_campos[i].nombre);
        nombres << m_campos[i].nombre;
        asignaciones << columnas.last() + QStringLiteral("=?");
        valores << m_buffer[i];
    }
    if (!asignaciones.isEmpty()) {
        const QVariant id = m_filas[m_actual].value(clave);
        // The write and its record commit together.
        VigilanteDatos* vigilante = VigilanteDatos::Actual();
        const bool registra = vigilante && vigilante->Registra(m_tablaActualizable);
        std::optional<GrupoPropio> grupo;
        QVariantList antes;
        if (registra) {
            grupo.emplace(*m_conexion);
            antes = VigilanteDatos::Guardados(*m_conexion, m_tablaActualizable,
                                              IdentificadorSql(m_claveActualizable), columnas, id);
        }
        const int cambiadas =
            m_conexion->Ejecutar(QStringLiteral("UPDATE ") + IdentificadorSql(m_tablaActualizable) +
                                     QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(',')) +
                                     QStringLiteral(" WHERE ") +
                                     IdentificadorSql(m_claveActualizable) + QStringLiteral("=?"),
                                 valores + QVariantList{id});
        if (cambiadas == 0) throw RegistroYaBorrado(RegistroBorrado(false));
        if (registra) {
            vigilante->Registrar(*m_conexion, {CambioFila::Tipo::Cambio, m_tablaActualizable,
                                               id.toLongLong(), nombres, antes, valores});
            grupo->Confirmar();
        }
    }
    for (int i = 0; i < m_campos.size() && i < m_buffer.size(); ++i)
        if (cambiados.value(i) && !m_campos[i].soloLectura) m_filas[m_actual][i] = m_buffer[i];
}

void TQuery::BorrarFila()
{
    throw ErrorOperacion(QStringLiteral("No se pueden eliminar filas de esta consulta."));
}

int TQuery::BuscarFila(const QStringList& campos, const QVariantList& valores)
{
    QVector<int> indices;
    for (const QString& c : campos)
        indices << IndiceCampo(c);
    for (int fila = 0; Asegurar(fila); ++fila) {
        bool igual = true;
        for (int i = 0; i < indices.size() && igual; ++i) {
            const QVariant& v = m_filas[fila][indices[i]];
            const QVariant& buscado = valores.value(i);
            if (v.isNull() || buscado.isNull())
                igual = v.isNull() && buscado.isNull();
            else
                igual = v.toString().compare(buscado.toString(), Qt::CaseInsensitive) == 0;
        }
        if (igual) return fila;
    }
    return -1;
}
