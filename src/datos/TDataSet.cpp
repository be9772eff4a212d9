#include "datos/TDataSet.h"

#include "base/ErrorOperacion.h"
#include "datos/VigilanteDatos.h"

#include <QDateTime>

QVariant TField::Value() const
{
    return m_ds->Valor(m_indice);
}

bool TField::IsNull() const
{
    const QVariant v = Value();
    return v.isNull() || !v.isValid();
}

QString TField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull()) return {};
    if (Def().tipo == TDefCampo::Real) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qlonglong TField::AsInteger() const
{
    const QVariant v = Value();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok) return n;
    return qRound64(v.toDouble());
}

double TField::AsFloat() const
{
    return Value().toDouble();
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull()) return false;
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? n != 0 : v.toBool();
}

QDate TField::AsDate() const
{
    return FechaDeValor(Value());
}

QDate FechaDeValor(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return FechaDeTexto(v.toString());
}

QDate FechaDeTexto(QStringView texto)
{
    auto digito = [&texto](int i) {
        const char16_t c = texto[i].unicode();
        return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
    };
    if (texto.size() >= 10 && texto[4] == QLatin1Char('-') && texto[7] == QLatin1Char('-')) {
        int v[8];
        int k = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            if ((v[k++] = digito(i)) < 0) break;
        if (k == 8 && v[7] >= 0)
            return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5],
                         v[6] * 10 + v[7]);
    }
    return QDate::fromString(texto.left(10).toString(), Qt::ISODate);
}

QString FechaAlmacen(const QDate& fecha)
{
    int anio = 0, mes = 0, dia = 0;
    fecha.getDate(&anio, &mes, &dia);
    if (!fecha.isValid() || anio < 0 || anio > 9999) return QString();
    QString t(10, Qt::Uninitialized);
    QChar* c = t.data();
    auto digitos = [&c](int v, int n) {
        for (int i = n - 1; i >= 0; --i, v /= 10)
            c[i] = QChar(u'0' + v % 10);
        c += n;
    };
    digitos(anio, 4);
    *c++ = QLatin1Char('-');
    digitos(mes, 2);
    *c++ = QLatin1Char('-');
    digitos(dia, 2);
    return t;
}

void TField::SetValue(const QVariant& valor)
{
    m_ds->FijarValor(m_indice, valor);
}

const TDefCampo& TField::Def() const
{
    return m_ds->Campos().at(m_indice);
}

TDataSet::TDataSet(TConexion* conexion, QObject* padre) : QObject(padre), m_conexion(conexion) {}

void TDataSet::Open()
{
    if (Active()) return;
    AbrirCursor();
    m_estado = EstadoDS::Consulta;
    m_actual = -1;
    m_bof = true;
    m_eof = FilasConocidas() == 0;
    if (!m_eof)
        Mover(0);
    else
        CargarActual();
    Q_EMIT FilasCambiadas();
    Q_EMIT AfterOpen();
    Q_EMIT StateChange();
    Q_EMIT DataChange(-1);
    if (m_actual >= 0) Q_EMIT AfterScroll();
}

void TDataSet::Close()
{
    if (!Active()) return;
    CerrarCursor();
    m_estado = EstadoDS::Inactivo;
    m_actual = -1;
    m_fila.clear();
    m_buffer.clear();
    m_bof = m_eof = true;
    Q_EMIT FilasCambiadas();
    Q_EMIT AfterClose();
    Q_EMIT StateChange();
    Q_EMIT DataChange(-1);
}

void TDataSet::Refresh()
{
    Close();
    Open();
}

void TDataSet::VerificarActivo() const
{
    if (!Active()) throw ErrorOperacion(QStringLiteral("La tabla no está abierta."));
}

void TDataSet::VerificarBrowse()
{
    VerificarActivo();
    if (!Editando()) return;
    if (DescartarAlMover)
        Cancel();
    else
        Post();
}

void TDataSet::CargarActual()
{
    m_fila = m_actual >= 0 ? LeerFila(m_actual) : QVector<QVariant>();
    if (m_fila.size() != m_campos.size()) m_fila.resize(m_campos.size());
}

void TDataSet::Mover(int indice)
{
    m_actual = indice;
    CargarActual();
}

int TDataSet::RecNo() const
{
    if (!Active() || m_estado == EstadoDS::Insercion)
        return m_estado == EstadoDS::Insercion ? m_antesDeInsertar + 1 : 0;
    return m_actual + 1;
}

void TDataSet::First()
{
    VerificarBrowse();
    m_bof = true;
    m_eof = false;
    if (IsEmpty()) {
        m_eof = true;
        return;
    }
    Mover(0);
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
}

void TDataSet::Last()
{
    VerificarBrowse();
    m_eof = true;
    m_bof = false;
    const int n = RecordCount();
    if (n == 0) {
        m_bof = true;
        return;
    }
    Mover(n - 1);
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
}

void TDataSet::Next()
{
    VerificarBrowse();
    m_bof = false;
    if (m_actual < 0) {
        m_eof = true;
        return;
    }
    const int siguiente = m_actual + 1;
    // Queries know their size only as they read; ValorEn/FilasConocidas pull more rows.
    while (siguiente >= FilasConocidas() && HayMasFilas())
        LeerMasFilas();
    if (siguiente >= FilasConocidas()) {
        m_eof = true;
        return;
    }
    m_eof = false;
    Mover(siguiente);
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
}

void TDataSet::Prior()
{
    VerificarBrowse();
    m_eof = false;
    if (m_actual <= 0) {
        m_bof = true;
        return;
    }
    m_bof = false;
    Mover(m_actual - 1);
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
}

void TDataSet::SetRecNo(int recno)
{
    VerificarBrowse();
    const int indice = recno - 1;
    while (indice >= FilasConocidas() && HayMasFilas())
        LeerMasFilas();
    if (indice < 0 || indice >= FilasConocidas() || indice == m_actual) return;
    m_bof = indice == 0;
    m_eof = false;
    Mover(indice);
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
}

bool TDataSet::IsEmpty()
{
    if (!Active()) return true;
    if (FilasConocidas() == 0 && HayMasFilas()) LeerMasFilas();
    return FilasConocidas() == 0;
}

bool TDataSet::Locate(const QStringList& campos, const QVariantList& valores)
{
    VerificarBrowse();
    for (const QString& c : campos)
        if (IndiceCampo(c) < 0) throw ErrorOperacion(QStringLiteral("Campo no encontrado: ") + c);
    const int fila = BuscarFila(campos, valores);
    if (fila < 0) return false;
    m_bof = fila == 0;
    m_eof = false;
    Mover(fila);
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
    return true;
}

int TDataSet::IndiceCampo(const QString& nombre) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

TField TDataSet::FieldByName(const QString& nombre)
{
    const int i = IndiceCampo(nombre);
    if (i < 0) throw ErrorOperacion(QStringLiteral("Campo no encontrado: ") + nombre);
    return TField(this, i);
}

QVariant TDataSet::Valor(int campo) const
{
    const QVector<QVariant>& fila = Editando() ? m_buffer : m_fila;
    return campo >= 0 && campo < fila.size() ? fila[campo] : QVariant();
}

QVariant TDataSet::Convertir(const TDefCampo& def, const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull()) return QVariant();
    switch (def.tipo) {
    case TDefCampo::Texto:
        return valor.toString();
    case TDefCampo::Entero: {
        if (valor.metaType().id() == QMetaType::QString && valor.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong n = valor.toLongLong(&ok);
        if (ok) return n;
        const double d = valor.toDouble(&ok);
        if (ok) return qRound64(d);
        throw ErrorOperacion(QStringLiteral("'") + valor.toString() +
                             QStringLiteral("' no es un número entero válido para ") + def.nombre +
                             QLatin1Char('.'));
    }
    case TDefCampo::Real: {
        if (valor.metaType().id() == QMetaType::QString && valor.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const double d = valor.toDouble(&ok);
        if (ok) return d;
        throw ErrorOperacion(QStringLiteral("'") + valor.toString() +
                             QStringLiteral("' no es un número válido para ") + def.nombre +
                             QLatin1Char('.'));
    }
    case TDefCampo::Logico:
        return valor.toBool() ? 1 : 0;
    case TDefCampo::Fecha:
        if (valor.metaType().id() == QMetaType::QDate)
            return valor.toDate().isValid() ? QVariant(FechaAlmacen(valor.toDate())) : QVariant();
        if (valor.metaType().id() == QMetaType::QDateTime)
            return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        return valor.toString().isEmpty() ? QVariant() : QVariant(valor.toString());
    }
    return valor;
}

void TDataSet::FijarValor(int campo, const QVariant& valor)
{
    if (!Editando()) throw ErrorOperacion(QStringLiteral("La tabla no está en modo de edición."));
    if (campo < 0 || campo >= m_campos.size())
        throw ErrorOperacion(QStringLiteral("Campo no encontrado."));
    if (m_campos[campo].soloLectura)
        throw ErrorOperacion(QStringLiteral("El campo ") + m_campos[campo].nombre +
                             QStringLiteral(" no se puede modificar."));
    m_buffer[campo] = Convertir(m_campos[campo], valor);
    m_cambiados[campo] = true;
    Q_EMIT DataChange(campo);
}

void TDataSet::FijarEstado(EstadoDS estado)
{
    if (m_estado == estado) return;
    m_estado = estado;
    Q_EMIT StateChange();
}

QString TDataSet::Impedimento() const
{
    const QString tabla = TablaEscrita();
    return tabla.isEmpty() ? QString() : VigilanteDatos::ImpedimentoDe(tabla);
}

void TDataSet::Insert()
{
    VerificarBrowse();
    if (!Editable())
        throw ErrorOperacion(QStringLiteral("No se pueden modificar los datos de una consulta."));
    VigilanteDatos::Permitir(TablaEscrita());
    m_antesDeInsertar = m_actual;
    m_buffer = QVector<QVariant>(m_campos.size());
    m_cambiados = QVector<bool>(m_campos.size(), false);
    FijarEstado(EstadoDS::Insercion);
    Q_EMIT FilasCambiadas();
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
}

void TDataSet::Edit()
{
    VerificarActivo();
    if (Editando()) return;
    if (!Editable())
        throw ErrorOperacion(QStringLiteral("No se pueden modificar los datos de una consulta."));
    VigilanteDatos::Permitir(TablaEscrita());
    if (IsEmpty()) {
        // An empty table starts a new row, as a classic data set does.
        Insert();
        return;
    }
    m_buffer = m_fila;
    m_cambiados = QVector<bool>(m_campos.size(), false);
    FijarEstado(EstadoDS::Edicion);
}

void TDataSet::Post()
{
    VerificarActivo();
    if (!Editando()) return;
    // The core's check, whatever the window lets through.
    VigilanteDatos::Permitir(TablaEscrita());
    if (BeforePost) BeforePost();
    const bool nueva = m_estado == EstadoDS::Insercion;
    try {
        GuardarFila(nueva, m_cambiados);
    } catch (const RegistroYaBorrado&) {
        if (!AgregaFilas()) throw;
        // The row is gone: what the window holds, typed or read, is now a new row.
        m_antesDeInsertar = std::min(m_actual, RecordCount() - 1);
        for (int i = 0; i < m_campos.size(); ++i) {
            if (m_campos[i].soloLectura) m_buffer[i] = QVariant();
            m_cambiados[i] = !m_campos[i].soloLectura && !m_buffer[i].isNull();
        }
        FijarEstado(EstadoDS::Insercion);
        Q_EMIT FilasCambiadas();
        Q_EMIT DataChange(-1);
        throw;
    }
    m_buffer.clear();
    m_estado = EstadoDS::Consulta;
    CargarActual();
    if (nueva) Q_EMIT FilasCambiadas();
    Q_EMIT StateChange();
    Q_EMIT DataChange(-1);
    Q_EMIT AfterPost();
}

void TDataSet::Cancel()
{
    if (!Editando()) return;
    const bool nueva = m_estado == EstadoDS::Insercion;
    m_buffer.clear();
    m_estado = EstadoDS::Consulta;
    if (nueva) {
        m_actual = m_antesDeInsertar;
        CargarActual();
        Q_EMIT FilasCambiadas();
    }
    Q_EMIT StateChange();
    Q_EMIT DataChange(-1);
    if (nueva) Q_EMIT AfterScroll();
}

void TDataSet::Delete()
{
    VerificarActivo();
    if (m_estado == EstadoDS::Insercion) {
        Cancel();
        return;
    }
    if (!Editable())
        throw ErrorOperacion(QStringLiteral("No se pueden modificar los datos de una consulta."));
    if (IsEmpty() || m_actual < 0)
        throw ErrorOperacion(
            QStringLiteral("No se puede realizar la operación en una tabla vacía."));
    VigilanteDatos::Permitir(TablaEscrita());
    if (m_estado == EstadoDS::Edicion) Cancel();
    try {
        BorrarFila();
    } catch (const RegistroYaBorrado&) {
        TrasBorrar();
        throw;
    }
    TrasBorrar();
}

void TDataSet::TrasBorrar()
{
    const int n = RecordCount();
    if (m_actual >= n) m_actual = n - 1;
    m_eof = n == 0;
    m_bof = n == 0;
    CargarActual();
    Q_EMIT FilasCambiadas();
    Q_EMIT DataChange(-1);
    Q_EMIT AfterScroll();
}

QString RegistroBorrado(bool comoNuevo)
{
    return comoNuevo ? QStringLiteral("Otra estación borró este registro mientras se editaba. "
                                      "Los datos siguen en la ventana: al guardar se agregan como "
                                      "un registro nuevo; al cancelar se descartan.")
                     : QStringLiteral("Otra estación borró este registro mientras se editaba; "
                                      "los cambios no se guardaron y siguen en la ventana.");
}

void TDataSource::SetDataSet(TDataSet* ds)
{
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (!ds) return;
    connect(ds, &TDataSet::StateChange, this, &TDataSource::StateChange);
    connect(ds, &TDataSet::DataChange, this, &TDataSource::DataChange);
}
