#include "datos/TTable.h"

#include "almacen/GrupoPropio.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"
#include "datos/VigilanteDatos.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace
{
constexpr int kBloque = 128;
constexpr int kCacheMaxima = 8192;

// Table and column names are written into statements, so only plain identifiers pass.
QString Identificador(const QString& nombre)
{
    return IdentificadorSql(nombre);
}

TDefCampo::Tipo TipoDeclarado(const QString& declarado, int* tamano)
{
    const QString t = declarado.toUpper();
    static const QRegularExpression conTamano(QStringLiteral("\\((\\d+)\\)"));
    const auto m = conTamano.match(t);
    *tamano = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (t.contains(QLatin1String("BOOL"))) return TDefCampo::Logico;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return TDefCampo::Fecha;
    if (t.contains(QLatin1String("INT"))) return TDefCampo::Entero;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("CURRENCY")))
        return TDefCampo::Real;
    return TDefCampo::Texto;
}

QSqlQuery Preparar(TConexion* conexion, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(conexion->Base());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErrorOperacion(DescribirErrorSql(q));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) throw ErrorOperacion(DescribirErrorSql(q));
    return q;
}
} // namespace

TTable::TTable(TConexion* conexion, const QString& tabla, QObject* padre)
    : TDataSet(conexion, padre), m_tabla(tabla)
{
}

void TTable::SetTableName(const QString& tabla)
{
    if (Active()) throw ErrorOperacion(QStringLiteral("No se puede cambiar una tabla abierta."));
    m_tabla = tabla;
}

void TTable::SetFilter(const QString& condicion, const QVariantList& valores)
{
    m_filtro = condicion;
    m_valoresFiltro = valores;
}

QString TTable::Condicion() const
{
    return m_filtrado && !m_filtro.isEmpty()
               ? QStringLiteral(" WHERE (") + m_filtro + QLatin1Char(')')
               : QString();
}

QString TTable::ListaColumnas() const
{
    QStringList columnas;
    for (const TDefCampo& c : m_campos)
        columnas << Identificador(c.nombre);
    return columnas.join(QLatin1Char(','));
}

void TTable::LeerEstructura()
{
    m_campos.clear();
    for (const TConexion::Columna& columna : m_conexion->Estructura(m_tabla)) {
        TDefCampo c;
        c.nombre = columna.nombre;
        c.tipo = TipoDeclarado(columna.tipo, &c.tamano);
        // The integer primary key is the row id: the store assigns it.
        c.soloLectura = columna.clave && columna.tipo.toUpper() == QLatin1String("INTEGER");
        m_campos.append(c);
    }
    if (m_campos.isEmpty())
        throw ErrorOperacion(QStringLiteral("No existe la tabla ") + m_tabla + QLatin1Char('.'));
    m_clave = m_conexion->ClaveFila(m_tabla);
}

void TTable::AbrirCursor()
{
    if (!m_conexion) throw ErrorOperacion(QStringLiteral("La base de datos no está abierta."));
    m_conexion->ExigirAbierta();
    LeerEstructura();
    m_ids.clear();
    m_cache.clear();
    QSqlQuery q =
        Preparar(m_conexion,
                 QStringLiteral("SELECT ") + m_clave + QStringLiteral(" FROM ") +
                     Identificador(m_tabla) + Condicion() + QStringLiteral(" ORDER BY ") + m_clave,
                 m_filtrado ? m_valoresFiltro : QVariantList());
    while (q.next())
        m_ids.append(q.value(0).toLongLong());
}

void TTable::CerrarCursor()
{
    m_ids.clear();
    m_cache.clear();
}

int TTable::RecordCount()
{
    return Active() ? int(m_ids.size()) : 0;
}

qint64 TTable::IdFila() const
{
    return m_actual >= 0 && m_actual < m_ids.size() ? m_ids[m_actual] : 0;
}

void TTable::LeerBloque(int fila)
{
    if (m_cache.size() > kCacheMaxima) m_cache.clear();
    const int desde = fila - fila % kBloque;
    const int hasta = std::min<int>(desde + kBloque, m_ids.size());
    QStringList ids;
    for (int i = desde; i < hasta; ++i)
        if (!m_cache.contains(m_ids[i])) ids << QString::number(m_ids[i]);
    if (ids.isEmpty()) return;
    QSqlQuery q = Preparar(m_conexion,
                           QStringLiteral("SELECT ") + m_clave + QLatin1Char(',') +
                               ListaColumnas() + QStringLiteral(" FROM ") + Identificador(m_tabla) +
                               QStringLiteral(" WHERE ") + m_clave + QStringLiteral(" IN (") +
                               ids.join(QLatin1Char(',')) + QLatin1Char(')'),
                           {});
    const int n = m_campos.size();
    while (q.next()) {
        QVector<QVariant> valores(n);
        for (int i = 0; i < n; ++i)
            valores[i] = q.value(i + 1);
        m_cache.insert(q.value(0).toLongLong(), valores);
    }
    // A row that another window deleted reads as empty rather than failing.
    for (int i = desde; i < hasta; ++i)
        if (!m_cache.contains(m_ids[i])) m_cache.insert(m_ids[i], QVector<QVariant>(n));
}

QVector<QVariant> TTable::LeerFila(int fila)
{
    if (fila < 0 || fila >= m_ids.size()) return {};
    const qint64 id = m_ids[fila];
    auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd()) {
        LeerBloque(fila);
        it = m_cache.constFind(id);
    }
    return it.value();
}

QVariant TTable::ValorEn(int fila, int campo)
{
    if (m_estado == EstadoDS::Insercion && fila == m_ids.size()) return Valor(campo);
    if (m_estado == EstadoDS::Edicion && fila == m_actual) return Valor(campo);
    const QVector<QVariant> valores = LeerFila(fila);
    return campo >= 0 && campo < valores.size() ? valores[campo] : QVariant();
}

void TTable::GuardarFila(bool nueva, const QVector<bool>& cambiados)
{
    QStringList columnas, nombres;
    QVariantList valores;
    for (int i = 0; i < m_campos.size(); ++i) {
        if (!cambiados.value(i) || m_campos[i].soloLectura) continue;
        columnas << Identificador(m_campos[i].nombre);
        nombres << m_campos[i].nombre;
        valores << m_buffer[i];
    }
    // The write and its record commit together.
    VigilanteDatos* vigilante = VigilanteDatos::Actual();
    const bool registra = vigilante && vigilante->Registra(m_tabla);
    std::optional<GrupoPropio> grupo;
    if (registra) grupo.emplace(*m_conexion);
    const QString tabla = Identificador(m_tabla);
    if (nueva) {
        QString sql;
        if (columnas.isEmpty()) {
            sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marcas;
            for (int i = 0; i < columnas.size(); ++i)
                marcas << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") +
                  columnas.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                  marcas.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        QSqlQuery q =
            Preparar(m_conexion, m_conexion->Dialecto().InsercionConClave(sql, m_clave), valores);
        // The key comes as the statement's row, or else as the driver's last insert id.
        const qint64 id =
            (q.isSelect() ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId()).toLongLong();
        if (registra) {
            vigilante->Registrar(*m_conexion, {CambioFila::Tipo::Alta, m_tabla, id, nombres,
                                               QVariantList(valores.size()), valores});
            grupo->Confirmar();
        }
        m_ids.append(id);
        m_actual = int(m_ids.size()) - 1;
        m_cache.remove(id);
        return;
    }
    const qint64 id = IdFila();
    if (!columnas.isEmpty() && id != 0) {
        const QVariantList antes =
            registra ? VigilanteDatos::Guardados(*m_conexion, m_tabla, m_clave, columnas, id)
                     : QVariantList();
        QStringList asignaciones;
        for (const QString& c : columnas)
            asignaciones << c + QStringLiteral("=?");
        const QSqlQuery q = Preparar(m_conexion,
                                     QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") +
                                         asignaciones.join(QLatin1Char(',')) +
                                         QStringLiteral(" WHERE ") + m_clave + QStringLiteral("=?"),
                                     valores + QVariantList{id});
        // Another workstation deleted the row meanwhile: it leaves this table too, and the
        // edit is reported rather than lost (see TDataSet::Post).
        if (q.numRowsAffected() == 0) {
            m_cache.remove(id);
            m_ids.removeAt(m_actual);
            throw RegistroYaBorrado(RegistroBorrado(AgregaFilas()));
        }
        if (registra) {
            vigilante->Registrar(*m_conexion,
                                 {CambioFila::Tipo::Cambio, m_tabla, id, nombres, antes, valores});
            grupo->Confirmar();
        }
    }
    m_cache.remove(id);
}

void TTable::BorrarFila()
{
    const qint64 id = IdFila();
    VigilanteDatos* vigilante = VigilanteDatos::Actual();
    const bool registra = vigilante && vigilante->Registra(m_tabla);
    std::optional<GrupoPropio> grupo;
    QStringList nombres;
    QVariantList antes;
    if (registra) {
        grupo.emplace(*m_conexion);
        QStringList columnas;
        for (const TDefCampo& c : m_campos) {
            nombres << c.nombre;
            columnas << Identificador(c.nombre);
        }
        antes = VigilanteDatos::Guardados(*m_conexion, m_tabla, m_clave, columnas, id);
    }
    const QSqlQuery q = Preparar(m_conexion,
                                 QStringLiteral("DELETE FROM ") + Identificador(m_tabla) +
                                     QStringLiteral(" WHERE ") + m_clave + QStringLiteral("=?"),
                                 {id});
    const bool borrada = q.numRowsAffected() > 0;
    if (borrada && registra) {
        vigilante->Registrar(*m_conexion, {CambioFila::Tipo::Baja, m_tabla, id, nombres, antes,
                                           QVariantList(antes.size())});
        grupo->Confirmar();
    }
    m_cache.remove(id);
    m_ids.removeAt(m_actual);
    if (!borrada)
        throw RegistroYaBorrado(QStringLiteral("Otra estación ya había borrado este registro."));
}

namespace
{
// Texts compare without regard to case, for every letter.
QString CondicionIgual(const QString& columna, const QVariant& valor, const Dialecto& dialecto)
{
    if (valor.metaType().id() != QMetaType::QString) return columna + QStringLiteral("=?");
    return dialecto.IgualSinMayusculas(columna, valor.toString());
}
} // namespace

int TTable::BuscarFila(const QStringList& campos, const QVariantList& valores)
{
    QStringList condiciones;
    QVariantList parametros;
    for (int i = 0; i < campos.size(); ++i) {
        const QVariant v = valores.value(i);
        if (v.isNull()) {
            condiciones << Identificador(campos[i]) + QStringLiteral(" IS NULL");
        } else {
            const QVariant valor = Convertir(m_campos[IndiceCampo(campos[i])], v);
            condiciones << CondicionIgual(Identificador(campos[i]), valor, m_conexion->Dialecto());
            parametros << valor;
        }
    }
    if (m_filtrado && !m_filtro.isEmpty()) {
        condiciones << QLatin1Char('(') + m_filtro + QLatin1Char(')');
        parametros << m_valoresFiltro;
    }
    QSqlQuery q = Preparar(m_conexion,
                           QStringLiteral("SELECT ") + m_clave + QStringLiteral(" FROM ") +
                               Identificador(m_tabla) + QStringLiteral(" WHERE ") +
                               condiciones.join(QStringLiteral(" AND ")) +
                               QStringLiteral(" ORDER BY ") + m_clave,
                           parametros);
    // Only rows of this snapshot count: rows added elsewhere are not in the table yet.
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const int fila = int(m_ids.indexOf(id));
        if (fila >= 0) return fila;
    }
    return -1;
}
