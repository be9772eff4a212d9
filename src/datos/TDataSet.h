#pragma once

#include "base/ErrorOperacion.h"

#include <QDate>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>

class TConexion;
class TDataSet;

enum class EstadoDS { Inactivo, Consulta, Edicion, Insercion };

struct TDefCampo {
    enum Tipo { Texto, Entero, Real, Fecha, Logico };
    QString nombre;
    Tipo tipo = Texto;
    int tamano = 0; // characters a text column holds; 0 when unlimited
    bool soloLectura = false;
};

// A date value as the store gives it (ISO text, maybe with a time, or a date); invalid
// when it has none.
QDate FechaDeValor(const QVariant& valor);
// The date at the start of a text (its first ten characters in ISO form, as
// QDate::fromString(texto.left(10), Qt::ISODate) reads them), quickly for the usual
// YYYY-MM-DD; invalid when there is none.
QDate FechaDeTexto(QStringView texto);
// A date as the store keeps it, YYYY-MM-DD (what QDate::toString(Qt::ISODate) gives, without
// its formatting machinery, for bulk loads); empty for an invalid date or a year outside
// 0 to 9999.
QString FechaAlmacen(const QDate& fecha);

// A view of one column of the current row, in the classic field style.
class TField
{
public:
    TField(TDataSet* ds, int indice) : m_ds(ds), m_indice(indice) {}
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    qlonglong AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    void SetValue(const QVariant& valor);
    const TDefCampo& Def() const;

private:
    TDataSet* m_ds;
    int m_indice;
};

// The data-set contract the windows work on: states, moves, record number and count,
// editing, locate, events. Rows are read on demand, so a large table opens quickly.
class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(TConexion* conexion, QObject* padre = nullptr);

    TConexion* Conexion() const { return m_conexion; }
    EstadoDS State() const { return m_estado; }
    bool Active() const { return m_estado != EstadoDS::Inactivo; }
    bool Editando() const
    {
        return m_estado == EstadoDS::Edicion || m_estado == EstadoDS::Insercion;
    }

    void Open();
    void Close();
    void Refresh(); // close and open again, keeping nothing but the settings

    void First();
    void Prior();
    void Next();
    void Last();
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    // 1-based position of the current row; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recno);
    virtual int RecordCount() = 0;
    bool IsEmpty();

    virtual bool Editable() const { return false; }
    // The store table its saves write; empty for a data set that writes none.
    virtual QString TablaEscrita() const { return {}; }
    // Why the one acting may not write this data set's rows (VigilanteDatos); empty when
    // it may. Bound controls stay read-only then.
    QString Impedimento() const;
    // Rows can be added (a table; a query only changes the rows it read).
    virtual bool AgregaFilas() const { return Editable(); }
    virtual void Insert();
    virtual void Edit();
    // Saves the row. Two workstations may change the same row: each save writes only the
    // columns it changed, so the last save of a column wins. When another workstation
    // deleted the row, Post throws RegistroYaBorrado and nothing typed is lost: the row
    // leaves the data set and the edit becomes a new row (saved by a second Post, dropped
    // by Cancel), or, where rows cannot be added, stays in edit to be cancelled.
    virtual void Post();
    virtual void Cancel();
    // Deletes the current row; a row another workstation already deleted leaves the data
    // set too, and RegistroYaBorrado says so.
    virtual void Delete();

    // Moves to the first row whose columns equal the values, as the store compares them.
    bool Locate(const QStringList& campos, const QVariantList& valores);
    bool Locate(const QString& campo, const QVariant& valor)
    {
        return Locate(QStringList{campo}, QVariantList{valor});
    }

    const QVector<TDefCampo>& Campos() const { return m_campos; }
    int IndiceCampo(const QString& nombre) const; // -1 when there is none
    TField FieldByName(const QString& nombre);
    TField Campo(int indice) { return TField(this, indice); }

    // Value of the current row (or of the row being edited).
    QVariant Valor(int campo) const;
    void FijarValor(int campo, const QVariant& valor);
    // Value of any row without moving; fila is 0-based.
    virtual QVariant ValorEn(int fila, int campo) = 0;

    // Rows known without reading further (queries read their rows in blocks).
    virtual int FilasConocidas() { return RecordCount(); }
    virtual bool HayMasFilas() { return false; }
    virtual void LeerMasFilas() {}

    // Runs before a row is written; throwing ErrorOperacion stops the save.
    std::function<void()> BeforePost;
    // What a move does with a pending edit: save it (the classic rule) or throw it away.
    bool DescartarAlMover = false;

Q_SIGNALS:
    void AfterOpen();
    void AfterClose();
    void AfterScroll();
    void AfterPost();
    void StateChange();
    // A value of the current row changed (campo), or the whole row did (-1).
    void DataChange(int campo);
    // Rows were added, removed or reread: views must start again.
    void FilasCambiadas();
    // More rows of a query were read; the ones known so far stay as they were.
    void FilasAgregadas();

protected:
    virtual void AbrirCursor() = 0;
    virtual void CerrarCursor() = 0;
    virtual QVector<QVariant> LeerFila(int fila) = 0;
    virtual void GuardarFila(bool nueva, const QVector<bool>& cambiados)
    {
        Q_UNUSED(nueva)
        Q_UNUSED(cambiados)
    }
    virtual void BorrarFila() {}
    virtual int BuscarFila(const QStringList& campos, const QVariantList& valores) = 0;

    void FijarEstado(EstadoDS estado);
    void CargarActual();
    void Mover(int indice);
    void VerificarActivo() const;
    // Before a move: a pending edit is saved, as a classic data set does, or dropped when
    // DescartarAlMover is set.
    void VerificarBrowse();
    void TrasBorrar();
    static QVariant Convertir(const TDefCampo& def, const QVariant& valor);

    TConexion* m_conexion;
    QVector<TDefCampo> m_campos;
    EstadoDS m_estado = EstadoDS::Inactivo;
    int m_actual = -1; // 0-based index of the current row
    int m_antesDeInsertar = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVector<QVariant> m_fila;   // current row as read
    QVector<QVariant> m_buffer; // row being edited
    QVector<bool> m_cambiados;
};

// The row a data set was saving or deleting is no longer in the store: another workstation
// deleted it. A delete that finds it gone has still removed it from the data set.
class RegistroYaBorrado : public ErrorOperacion
{
public:
    using ErrorOperacion::ErrorOperacion;
};
// The message for an edit whose row is gone: what was typed stays in the window, to be
// saved as a new row (when the data set can add rows) or cancelled.
QString RegistroBorrado(bool comoNuevo);

// A data source binds controls to a data set and forwards its events.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject* padre = nullptr) : QObject(padre) {}
    TDataSet* DataSet() const { return m_ds; }
    void SetDataSet(TDataSet* ds);

Q_SIGNALS:
    void StateChange();
    void DataChange(int campo);

private:
    TDataSet* m_ds = nullptr;
};
