#include "datos/TModeloDatos.h"

#include "base/ErrorOperacion.h"
#include "datos/TDataSet.h"

#include <QDate>

TModeloDatos::TModeloDatos(QObject* padre) : QAbstractTableModel(padre) {}

void TModeloDatos::SetDataSet(TDataSet* ds)
{
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) {
        connect(ds, &TDataSet::FilasCambiadas, this, &TModeloDatos::Reiniciar);
        connect(ds, &TDataSet::StateChange, this, &TModeloDatos::Reiniciar);
        connect(ds, &TDataSet::DataChange, this, &TModeloDatos::FilaCambiada);
        connect(ds, &TDataSet::FilasAgregadas, this, &TModeloDatos::FilasAgregadas);
    }
    Reiniciar();
}

void TModeloDatos::SetColumnas(const QVector<Columna>& columnas)
{
    m_columnas = columnas;
    Reiniciar();
}

void TModeloDatos::Reiniciar()
{
    beginResetModel();
    m_indices.clear();
    m_filas = 0;
    if (m_ds && m_ds->Active()) {
        if (m_columnas.isEmpty()) {
            for (const auto& c : m_ds->Campos())
                m_columnas.append({c.nombre, c.nombre, -1});
        }
        for (const Columna& c : m_columnas)
            m_indices << m_ds->IndiceCampo(c.campo);
        m_filas = m_ds->FilasConocidas();
        if (m_ds->State() == EstadoDS::Insercion) ++m_filas;
    }
    endResetModel();
}

void TModeloDatos::FilaCambiada()
{
    if (m_filas == 0 || !m_ds) return;
    const int fila = m_ds->State() == EstadoDS::Insercion ? m_filas - 1 : m_ds->RecNo() - 1;
    if (fila >= 0 && fila < m_filas)
        Q_EMIT dataChanged(index(fila, 0), index(fila, columnCount() - 1));
}

int TModeloDatos::Campo(int columna) const
{
    return m_indices.value(columna, -1);
}

int TModeloDatos::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : m_filas;
}

int TModeloDatos::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(m_columnas.size());
}

QString TModeloDatos::Texto(int columna, const QVariant& valor) const
{
    if (valor.isNull()) return {};
    const int campo = Campo(columna);
    if (campo < 0 || !m_ds) return valor.toString();
    switch (m_ds->Campos().at(campo).tipo) {
    case TDefCampo::Fecha: {
        const QString s = valor.toString();
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid()) return s;
        return d.toString(QStringLiteral("dd/MM/yyyy")) +
               (s.size() > 10 ? s.mid(10).replace(QLatin1Char('T'), QLatin1Char(' ')) : QString());
    }
    case TDefCampo::Real:
        // Every REAL column of the store is an amount of money.
        return QString::number(valor.toDouble(), 'f', 2);
    default:
        return valor.toString();
    }
}

QVariant TModeloDatos::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid() || !m_ds || !m_ds->Active()) return {};
    const int campo = Campo(indice.column());
    if (campo < 0) return {};
    const bool logico = m_ds->Campos().at(campo).tipo == TDefCampo::Logico;
    if (rol == Qt::DisplayRole || rol == Qt::EditRole) {
        if (logico) return {};
        const QVariant v = m_ds->ValorEn(indice.row(), campo);
        return rol == Qt::EditRole ? v : QVariant(Texto(indice.column(), v));
    }
    if (rol == Qt::CheckStateRole && logico) {
        const QVariant v = m_ds->ValorEn(indice.row(), campo);
        return !v.isNull() && v.toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
    }
    if (rol == Qt::TextAlignmentRole) {
        const auto tipo = m_ds->Campos().at(campo).tipo;
        if (tipo == TDefCampo::Entero || tipo == TDefCampo::Real)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (logico) return int(Qt::AlignCenter);
    }
    return {};
}

QVariant TModeloDatos::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (rol != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal)
        return seccion < m_columnas.size() ? QVariant(m_columnas[seccion].titulo) : QVariant();
    return {};
}

Qt::ItemFlags TModeloDatos::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int campo = Campo(indice.column());
    if (m_soloLectura || !m_ds || !m_ds->Editable() || campo < 0 ||
        m_ds->Campos().at(campo).soloLectura || !m_ds->Impedimento().isEmpty())
        return f;
    if (m_ds->Campos().at(campo).tipo == TDefCampo::Logico) return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool TModeloDatos::setData(const QModelIndex& indice, const QVariant& valor, int rol)
{
    const int campo = Campo(indice.column());
    if (!m_ds || campo < 0 || (rol != Qt::EditRole && rol != Qt::CheckStateRole)) return false;
    // Editing a cell edits that row of the data set and saves it, as a data grid does.
    try {
        if (m_ds->State() != EstadoDS::Insercion && indice.row() != m_ds->RecNo() - 1)
            m_ds->SetRecNo(indice.row() + 1);
        m_ds->Edit();
        if (rol == Qt::CheckStateRole)
            m_ds->FijarValor(campo, valor.toInt() == Qt::Checked);
        else
            m_ds->FijarValor(campo, valor);
        m_ds->Post();
    } catch (const ErrorOperacion& e) {
        m_ds->Cancel();
        Q_EMIT ErrorAlGuardar(e.Mensaje());
        return false;
    }
    return true;
}

void TModeloDatos::FilasAgregadas()
{
    if (!m_ds) return;
    const int total = m_ds->FilasConocidas() + (m_ds->State() == EstadoDS::Insercion ? 1 : 0);
    if (total <= m_filas) return;
    beginInsertRows({}, m_filas, total - 1);
    m_filas = total;
    endInsertRows();
}

bool TModeloDatos::canFetchMore(const QModelIndex& padre) const
{
    return !padre.isValid() && m_ds && m_ds->Active() && m_ds->HayMasFilas();
}

void TModeloDatos::fetchMore(const QModelIndex& padre)
{
    if (!canFetchMore(padre)) return;
    m_ds->LeerMasFilas(); // FilasAgregadas tells the view
}
