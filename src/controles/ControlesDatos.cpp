#include "controles/ControlesDatos.h"

#include "base/ErrorOperacion.h"
#include "controles/Mensajes.h"
#include "datos/TDataSet.h"

#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

TDataSet* EnlaceDatos::DataSet() const
{
    return m_fuente ? m_fuente->DataSet() : nullptr;
}

int EnlaceDatos::IndiceCampo() const
{
    TDataSet* ds = DataSet();
    return ds && ds->Active() ? ds->IndiceCampo(m_campo) : -1;
}

bool EnlaceDatos::EmpezarEdicion(QWidget* control)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return false;
    try {
        if (!ds->Editando()) ds->Edit();
        return true;
    } catch (const ErrorOperacion& e) {
        Mensajes::MostrarError(e.Mensaje(), control);
        return false;
    }
}

void EnlaceDatos::Escribir(QWidget* control, const QVariant& valor)
{
    if (!EmpezarEdicion(control)) return;
    try {
        DataSet()->FijarValor(IndiceCampo(), valor);
    } catch (const ErrorOperacion& e) {
        Mensajes::MostrarError(e.Mensaje(), control);
    }
}

TDBEdit::TDBEdit(QWidget* padre) : QLineEdit(padre)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // The box already shows what was typed; refreshing it now would move the caret.
        const QScopedValueRollback<bool> escribiendo(m_escribiendo, true);
        Escribir(this, texto.isEmpty() ? QVariant() : QVariant(texto));
    });
}

void TDBEdit::Enlazar(TDataSource* fuente, const QString& campo)
{
    m_fuente = fuente;
    m_campo = campo;
    connect(fuente, &TDataSource::DataChange, this, [this](int c) {
        if (c < 0 || c == IndiceCampo()) Refrescar();
    });
    connect(fuente, &TDataSource::StateChange, this, &TDBEdit::Refrescar);
    Refrescar();
}

void TDBEdit::Refrescar()
{
    if (m_escribiendo) return;
    TDataSet* ds = DataSet();
    const int c = IndiceCampo();
    setEnabled(ds && ds->Active());
    // A role that may not write the rows reads them, and may copy from the box.
    setReadOnly(ds && ds->Active() && !ds->Impedimento().isEmpty());
    QString texto;
    bool cambio = false;
    if (c >= 0) {
        texto = ds->Campo(c).AsString();
        const int tamano = ds->Campos().at(c).tamano;
        // setMaxLength moves the caret to the end, even when the length stays.
        const int largo = tamano > 0 ? tamano : 32767;
        if (largo != maxLength()) {
            setMaxLength(largo);
            cambio = true;
        }
    }
    if (texto != text()) {
        const QSignalBlocker b(this);
        setText(texto);
        cambio = true;
    }
    // A long value shows its start, as when the box is left.
    if (cambio && !hasFocus()) setCursorPosition(0);
}

void TDBEdit::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    if (evento->reason() != Qt::PopupFocusReason) setCursorPosition(0);
}

TDBComboBox::TDBComboBox(QWidget* padre) : QComboBox(padre)
{
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_valores.size()) Escribir(this, m_valores[i]);
    });
}

void TDBComboBox::Enlazar(TDataSource* fuente, const QString& campo)
{
    m_fuente = fuente;
    m_campo = campo;
    connect(fuente, &TDataSource::DataChange, this, [this](int c) {
        if (c < 0 || c == IndiceCampo()) Refrescar();
    });
    connect(fuente, &TDataSource::StateChange, this, &TDBComboBox::Refrescar);
    Refrescar();
}

void TDBComboBox::FijarElementos(const QStringList& textos, const QStringList& valores)
{
    const QSignalBlocker b(this);
    clear();
    addItems(textos);
    m_valores = valores;
    Refrescar();
}

void TDBComboBox::Refrescar()
{
    TDataSet* ds = DataSet();
    const int c = IndiceCampo();
    setEnabled(ds && ds->Active() && ds->Impedimento().isEmpty());
    int indice = -1;
    if (c >= 0) {
        const QVariant v = ds->Valor(c);
        if (!v.isNull()) {
            // Stored 9 and item value "9" are the same choice; so are 1.0 and "1".
            bool ok = false;
            const double n = v.toDouble(&ok);
            const QString texto = ok && v.metaType().id() != QMetaType::QString
                                      ? QString::number(n, 'g', 15)
                                      : v.toString();
            indice = int(m_valores.indexOf(texto));
        }
    }
    const QSignalBlocker b(this);
    setCurrentIndex(indice);
}

TDBDateTimePicker::TDBDateTimePicker(QWidget* padre) : QDateEdit(padre)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The lowest date stands for "no date", shown as an empty box.
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (m_cargando) return;
        Escribir(this, d == minimumDate() ? QVariant() : QVariant(d));
    });
}

void TDBDateTimePicker::Enlazar(TDataSource* fuente, const QString& campo)
{
    m_fuente = fuente;
    m_campo = campo;
    connect(fuente, &TDataSource::DataChange, this, [this](int c) {
        if (c < 0 || c == IndiceCampo()) Refrescar();
    });
    connect(fuente, &TDataSource::StateChange, this, &TDBDateTimePicker::Refrescar);
    Refrescar();
}

void TDBDateTimePicker::Refrescar()
{
    TDataSet* ds = DataSet();
    const int c = IndiceCampo();
    setEnabled(ds && ds->Active() && ds->Impedimento().isEmpty());
    QDate d;
    if (c >= 0) d = ds->Campo(c).AsDate();
    m_cargando = true;
    setDate(d.isValid() ? d : minimumDate());
    m_cargando = false;
}

TDBLookupComboBox::TDBLookupComboBox(QWidget* padre) : QComboBox(padre)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] { m_elegida = currentData(); });
}

void TDBLookupComboBox::Enlazar(TDataSource* lista, const QString& campoLista,
                                const QString& campoClave)
{
    m_lista = lista;
    m_campoLista = campoLista;
    m_campoClave = campoClave;
    connect(lista, &TDataSource::StateChange, this, &TDBLookupComboBox::Refrescar);
    if (lista->DataSet())
        connect(lista->DataSet(), &TDataSet::FilasCambiadas, this, &TDBLookupComboBox::Refrescar);
    Refrescar();
}

void TDBLookupComboBox::Refrescar()
{
    const QSignalBlocker b(this);
    clear();
    TDataSet* ds = m_lista ? m_lista->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    const int lista = ds->IndiceCampo(m_campoLista);
    const int clave = ds->IndiceCampo(m_campoClave);
    if (lista < 0 || clave < 0) return;
    for (int fila = 0; fila < ds->RecordCount(); ++fila)
        addItem(ds->ValorEn(fila, lista).toString(), ds->ValorEn(fila, clave));
    // The choice outlives closing and reading the list again, while its row is there.
    setCurrentIndex(m_elegida.isValid() ? findData(m_elegida) : -1);
}

QVariant TDBLookupComboBox::KeyValue() const
{
    return currentData();
}

void TDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    Q_EMIT CloseUp();
}
