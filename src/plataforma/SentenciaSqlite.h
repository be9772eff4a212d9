#pragma once

#include <QString>
#include <QVariant>

class TConexion;
struct sqlite3;
struct sqlite3_stmt;

// A statement over the store's own SQLite handle, for bulk loops: prepared once, then
// bound, run and reset per row, texts passed as UTF-8 without Qt's per-value work. Values
// are positional, from 0. Failures throw ErrorOperacion with the store's message.
class SentenciaSqlite
{
public:
    SentenciaSqlite(TConexion& conexion, const QString& sql);
    ~SentenciaSqlite();
    SentenciaSqlite(const SentenciaSqlite&) = delete;
    SentenciaSqlite& operator=(const SentenciaSqlite&) = delete;

    void Enlazar(int i, const QString& texto);
    void Enlazar(int i, qint64 entero);
    void Enlazar(int i, double real);
    void EnlazarNulo(int i);
    // A QVariant by its kind: null, whole number, real or text.
    void Enlazar(int i, const QVariant& valor);

    // Runs a statement that returns no rows, then makes it ready for the next binding.
    void Ejecutar();
    // The next row of a query; false after the last one (the statement is then reset).
    bool Siguiente();
    bool EsNulo(int columna) const;
    QString Texto(int columna) const;
    qint64 Entero(int columna) const;
    double Real(int columna) const;

private:
    [[noreturn]] void Fallar() const;

    sqlite3* m_base = nullptr;
    sqlite3_stmt* m_sentencia = nullptr;
};
