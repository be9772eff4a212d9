#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// A connection to one SQLite store file, shared by the tables and queries built on it.
class TConexion : public QObject
{
    Q_OBJECT
public:
    explicit TConexion(const QString& nombre, QObject* padre = nullptr);
    ~TConexion() override;

    // Opens an existing file read-write; never creates one. Throws ErrorOperacion.
    void Abrir(const QString& ruta);
    void Cerrar();
    bool Conectado() const;
    QString Ruta() const { return m_ruta; }
    QString Nombre() const { return m_nombre; }
    QSqlDatabase Base() const;

    // Runs one statement with bound values; returns the rows it changed. Throws on error.
    int Ejecutar(const QString& sql, const QVariantList& valores = {});
    // First column of the first row of a query (null when no row).
    QVariant Valor(const QString& sql, const QVariantList& valores = {});
    // A forward-only statement prepared once, for loops that bind and run it many times.
    QSqlQuery Preparar(const QString& sql);
    static void Ejecutar(QSqlQuery& consulta);

    // Groups many writes into one commit; Confirmar() ends the group.
    void IniciarGrupo();
    void ConfirmarGrupo();
    void DeshacerGrupo();
    bool EnGrupo() const { return m_enGrupo; }

    // True when ruta is, or belongs to (its -wal, -shm or -journal), a store that some
    // connection of this process holds open. Such a file must never be opened by anything
    // but SQLite: see Almacen.
    static bool EsArchivoDeBaseAbierta(const QString& ruta);

private:
    QString m_nombre;
    QString m_ruta;
    bool m_enGrupo = false;
    bool m_registrada = false;
};

// One read of the store: what is read between its start and its end comes from one
// snapshot, so a count and the rows it counts agree while others write. Inside a group
// already open it does nothing.
class LecturaUnica
{
public:
    explicit LecturaUnica(TConexion& conexion);
    ~LecturaUnica();
    LecturaUnica(const LecturaUnica&) = delete;
    LecturaUnica& operator=(const LecturaUnica&) = delete;

private:
    TConexion& m_conexion;
    bool m_propia = false;
};

// The message for a failed statement: the Spanish cause when SQLite's code names one
// (locked, read-only, damaged, disk full...), with SQLite's own words after it.
QString DescribirErrorSql(const class QSqlError& error);
// The Spanish cause alone, empty for a code without one; and SQLite's own words.
QString CausaErrorSql(const class QSqlError& error);
// The same cause for one of SQLite's result codes (extended codes included).
QString CausaCodigoSqlite(int codigo);
QString TextoErrorSql(const class QSqlError& error);
// A table or column name quoted for a statement; only plain identifiers pass (throws).
QString IdentificadorSql(const QString& nombre);
