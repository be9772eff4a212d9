#pragma once

#include "datos/TDataSet.h"

#include <QHash>
#include <QStringList>

// A store table, optionally filtered, in the store's order (its row ids). Opening reads
// only the row ids; rows themselves are read when shown, a block at a time.
class TTable : public TDataSet
{
    Q_OBJECT
public:
    TTable(TConexion* conexion, const QString& tabla, QObject* padre = nullptr);

    QString TableName() const { return m_tabla; }
    void SetTableName(const QString& tabla);
    // A condition on the table's columns with ? placeholders for the bound values.
    void SetFilter(const QString& condicion, const QVariantList& valores = {});
    void SetFiltered(bool filtrado) { m_filtrado = filtrado; }
    bool Filtered() const { return m_filtrado; }

    int RecordCount() override;
    bool Editable() const override { return true; }
    QString TablaEscrita() const override { return m_tabla; }
    QVariant ValorEn(int fila, int campo) override;
    qint64 IdFila() const; // row id of the current row, 0 when none

protected:
    void AbrirCursor() override;
    void CerrarCursor() override;
    QVector<QVariant> LeerFila(int fila) override;
    void GuardarFila(bool nueva, const QVector<bool>& cambiados) override;
    void BorrarFila() override;
    int BuscarFila(const QStringList& campos, const QVariantList& valores) override;

private:
    void LeerEstructura();
    void LeerBloque(int fila);
    QString Condicion() const;
    QString ListaColumnas() const;

    QString m_tabla;
    QString m_clave = QStringLiteral("rowid");
    QString m_filtro;
    QVariantList m_valoresFiltro;
    bool m_filtrado = false;
    QVector<qint64> m_ids;
    QHash<qint64, QVector<QVariant>> m_cache;
};
