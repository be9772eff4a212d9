#pragma once

#include "datos/TDataSet.h"

#include <QSqlQuery>
#include <memory>

class LecturaConsulta;

// A read-only query with bound parameters. Its rows are read in blocks as they are
// needed, so a query over a large table opens at once.
class TQuery : public TDataSet
{
    Q_OBJECT
public:
    explicit TQuery(TConexion* conexion, QObject* padre = nullptr);
    ~TQuery() override;

    // A new statement reads every row at once, not by pages.
    void SetSQL(const QString& sql, const QVariantList& parametros = {});
    // The statement reads one page of at most filas rows in the order of the column clave,
    // those after the value of its first parameter: when a page comes full, the next one is
    // read with the last row's clave in its place, once more rows are asked for. A server
    // then stops at each page rather than working out every row before the first.
    void FijarPaginas(int filas, const QString& clave);
    QString SQL() const { return m_sql; }
    QVariantList Parametros() const { return m_parametros; }

    // A computed column, worked out from the read row when the row is read.
    void AgregarCalculado(const QString& nombre,
                          std::function<QVariant(const TQuery&, const QVector<QVariant>&)> calculo);
    // Lets the named columns be changed, as a query over one table can be: a saved row
    // writes them to tabla on the row whose clave equals the row's clave column (which the
    // query must select). Rows cannot be added or deleted; the other columns stay read-only.
    void FijarActualizable(const QString& tabla, const QString& clave, const QStringList& columnas);
    bool Editable() const override { return !m_tablaActualizable.isEmpty(); }
    bool AgregaFilas() const override { return false; }
    QString TablaEscrita() const override { return m_tablaActualizable; }

    int RecordCount() override;
    QVariant ValorEn(int fila, int campo) override;
    int FilasConocidas() override { return m_filas.size(); }
    bool HayMasFilas() override { return m_cursor != nullptr || m_paginaPendiente; }
    void LeerMasFilas() override;

protected:
    void AbrirCursor() override;
    void CerrarCursor() override;
    QVector<QVariant> LeerFila(int fila) override;
    void GuardarFila(bool nueva, const QVector<bool>& cambiados) override;
    void BorrarFila() override;
    int BuscarFila(const QStringList& campos, const QVariantList& valores) override;

private:
    bool HaySiguientePagina(); // the page read last came full
    bool SiguientePagina();    // opens the next page's statement; false after the last page
    bool Asegurar(int fila);   // reads until fila exists; false when there are fewer rows
    void LeerTodo();

    QString m_sql;
    QVariantList m_parametros;
    std::unique_ptr<LecturaConsulta> m_cursor;
    int m_filasPagina = 0;
    QString m_clavePagina;
    int m_leidasPagina = 0;
    bool m_paginaPendiente = false; // a full page ended: the next one opens when asked for
    QVector<QVector<QVariant>> m_filas;
    int m_columnasSql = 0;
    QVector<std::function<QVariant(const TQuery&, const QVector<QVariant>&)>> m_calculos;
    QStringList m_nombresCalculados;
    QString m_tablaActualizable;
    QString m_claveActualizable;
    QStringList m_columnasActualizables;
};
