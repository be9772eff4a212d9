#pragma once

#include "base/ArchivoReemplazo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

class QIODevice;

// Writes text lines as Windows-1252, one byte per character, each line ended by CR LF,
// without a byte-order mark. A file named by path is written beside it under another name
// and moved into place by Cerrar(), so a failure leaves neither a partial file nor a
// damaged old one. Failures throw ErrorOperacion.
class EscritorAnsi
{
public:
    // Replaces any file of that name once Cerrar() succeeds. A path that is a device or a
    // pipe, not a regular file, is written directly. A symbolic link is refused (throws)
    // before anything is written: a file is never written through one.
    explicit EscritorAnsi(const QString& ruta);
    // Writes into a device of the caller; one not yet open is opened for writing.
    explicit EscritorAnsi(QIODevice* destino);
    ~EscritorAnsi();
    EscritorAnsi(const EscritorAnsi&) = delete;
    EscritorAnsi& operator=(const EscritorAnsi&) = delete;

    void EscribirLinea(QStringView linea);
    // Hands observador every byte as it goes to the file, in order (a digest of the file is
    // made as it is written); set before the first line.
    void Observar(std::function<void(QByteArrayView)> observador);
    // Flushes and closes a file this writer created, moving it into place; reports a late
    // write failure. Without it the file named by path is left as it was.
    void Cerrar();

    static void EscribirArchivo(const QString& ruta, const QStringList& lineas);
    static void EscribirArchivo(QIODevice* destino, const QStringList& lineas);

    // Windows-1252 form of a text: a character the code page lacks becomes its base
    // letter when Unicode decomposition gives one in the code page, else "?". A control
    // code (EsControl) becomes a blank, so a field keeps its width and a record its line.
    static QByteArray Codificar(QStringView texto);
    static void Codificar(QStringView texto, QByteArray& destino);
    // U+0000-U+001F, U+007F and the C1 codes U+0080-U+009F.
    static constexpr bool EsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

private:
    [[noreturn]] void Fallar() const;
    void Vaciar();
    void AdelantarEscritura();

    static constexpr qsizetype kBloque = 1 << 16;
    static constexpr qint64 kAdelanto = 4 << 20;

    ArchivoReemplazo m_guardado;
    QFile m_directo;
    QIODevice* m_destino = nullptr;
    QString m_nombre;
    bool m_abiertoAqui = false;
    QByteArray m_pendiente; // encoded lines not yet handed to the device
    // Bytes gathered before a write: a device of the caller gets each line as it comes.
    qsizetype m_bloque = 0;
    qint64 m_enviado = 0; // bytes of the file whose writing to disk has been started
    std::function<void(QByteArrayView)> m_observador;
};
