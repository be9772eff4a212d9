#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

// Writes text lines as Windows-1252, one byte per character, each line ended by CR LF,
// without a byte-order mark. Lines go out as they are given, so a failure leaves the
// lines written before it in place. Failures throw ErrorOperacion.
class EscritorAnsi
{
public:
    // Creates the file, replacing any file of that name.
    explicit EscritorAnsi(const QString& ruta);
    // Writes into a device of the caller; one not yet open is opened for writing.
    explicit EscritorAnsi(QIODevice* destino);
    ~EscritorAnsi();
    EscritorAnsi(const EscritorAnsi&) = delete;
    EscritorAnsi& operator=(const EscritorAnsi&) = delete;

    void EscribirLinea(QStringView linea);
    // Flushes and closes a file this writer created; reports a late write failure.
    void Cerrar();

    static void EscribirArchivo(const QString& ruta, const QStringList& lineas);
    static void EscribirArchivo(QIODevice* destino, const QStringList& lineas);

    // Windows-1252 form of a text: a character the code page lacks becomes its base
    // letter when Unicode decomposition gives one in the code page, else "?".
    static QByteArray Codificar(QStringView texto);
    static void Codificar(QStringView texto, QByteArray& destino);

private:
    [[noreturn]] void Fallar() const;

    QFile m_archivo;
    QIODevice* m_destino = nullptr;
    QString m_nombre;
    bool m_abiertoAqui = false;
    QByteArray m_linea;
};
