#include "base/EscritorAnsi.h"

#include "base/ArchivoSeguro.h"
#include "base/ArchivosAbiertos.h"
#include "base/ErrorOperacion.h"
#include "base/ErrorSistema.h"

#include <QFileInfo>
#include <QIODevice>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace
{

constexpr char kSinEquivalente = '?';

// Code points of the bytes 0x80-0x9F of Windows-1252. The five holes of the page hold C1
// control codes, which Codificar writes as blanks before it looks here.
constexpr char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte of a code point in Windows-1252, or -1 when the code page lacks it.
int ByteDirecto(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c) return 0x80 + i;
    return -1;
}

// Base letter from the compatibility decomposition (ş gives s, ő gives o). A spacing
// accent decomposes to a blank plus the mark; that blank says nothing, so it stays "?".
char Sustituto(char32_t c)
{
    const QString solo = QString::fromUcs4(&c, 1);
    const QString base = solo.normalized(QString::NormalizationForm_KD);
    if (base.isEmpty() || base == solo) return kSinEquivalente;
    const char32_t primero = base.at(0).isHighSurrogate() && base.size() > 1
                                 ? QChar::surrogateToUcs4(base.at(0), base.at(1))
                                 : base.at(0).unicode();
    const int b = ByteDirecto(primero);
    if (b < 0x20 || (b == ' ' && !QChar::isSpace(c))) return kSinEquivalente;
    return char(b);
}

QString NombreDe(QIODevice* destino)
{
    if (const auto* archivo = qobject_cast<QFileDevice*>(destino)) return archivo->fileName();
    return QString();
}

template <typename Destino> void EscribirTodo(Destino destino, const QStringList& lineas)
{
    EscritorAnsi escritor(destino);
    for (const QString& l : lineas)
        escritor.EscribirLinea(l);
    escritor.Cerrar();
}

} // namespace

EscritorAnsi::EscritorAnsi(const QString& ruta) : m_guardado(ruta), m_directo(ruta), m_nombre(ruta)
{
    // Replacing the store's files would destroy it and drop its connection's locks.
    if (ArchivosAbiertos::EsDeBaseAbierta(ruta))
        throw ErrorOperacion(QStringLiteral("No se puede escribir el archivo ") + ruta +
                             QStringLiteral(": es la base de datos del programa."));
    ArchivoSeguro::RechazarEnlace(ruta);
    const QFileInfo info(ruta);
    const bool especial = info.exists() && !info.isFile() && !info.isDir();
    m_destino = especial ? static_cast<QIODevice*>(&m_directo) : &m_guardado;
    m_bloque = kBloque;
    if (!m_destino->open(QIODevice::WriteOnly | QIODevice::Truncate)) Fallar();
    m_abiertoAqui = true;
}

EscritorAnsi::EscritorAnsi(QIODevice* destino) : m_destino(destino), m_nombre(NombreDe(destino))
{
    if (!m_destino) throw ErrorOperacion(QStringLiteral("No se indicó el archivo de salida."));
    if (!m_destino->isOpen()) {
        if (!m_destino->open(QIODevice::WriteOnly | QIODevice::Truncate)) Fallar();
        m_abiertoAqui = true;
    }
    if (!m_destino->isWritable()) Fallar();
}

EscritorAnsi::~EscritorAnsi()
{
    // Not closed by Cerrar(): the temporary file goes away with m_guardado.
    if (m_destino == &m_guardado) {
        m_guardado.cancelWriting();
        return;
    }
    if (m_abiertoAqui && m_destino->isOpen()) m_destino->close();
}

void EscritorAnsi::EscribirLinea(QStringView linea)
{
    Codificar(linea, m_pendiente);
    m_pendiente.append("\r\n", 2);
    // Lines go out in large blocks: one write per line costs more than encoding it.
    if (m_pendiente.size() >= m_bloque) Vaciar();
}

void EscritorAnsi::Observar(std::function<void(QByteArrayView)> observador)
{
    m_observador = std::move(observador);
}

void EscritorAnsi::Vaciar()
{
    if (m_pendiente.isEmpty()) return;
    if (m_observador) m_observador(m_pendiente);
    if (m_destino->write(m_pendiente) != m_pendiente.size()) Fallar();
    m_pendiente.resize(0);
    AdelantarEscritura();
}

void EscritorAnsi::AdelantarEscritura()
{
    // Cerrar syncs the whole file to disk before it takes the old one's place. Starting the
    // disk's writing every few megabytes lets it run while the rest is built, so the sync
    // at the end waits for the tail alone.
    if (m_destino != &m_guardado) return;
    const qint64 escrito = m_guardado.pos();
    if (escrito - m_enviado < kAdelanto) return;
    if (!m_guardado.flush()) Fallar();
#ifdef Q_OS_LINUX
    ::sync_file_range(m_guardado.handle(), m_enviado, escrito - m_enviado, SYNC_FILE_RANGE_WRITE);
#endif
    m_enviado = escrito;
}

void EscritorAnsi::Cerrar()
{
    if (!m_destino->isOpen()) return;
    Vaciar();
    if (m_destino == &m_guardado) {
        if (!m_guardado.commit()) Fallar();
        return;
    }
    auto* archivo = qobject_cast<QFileDevice*>(m_destino);
    if (archivo && !archivo->flush()) Fallar();
    if (m_abiertoAqui) m_destino->close();
}

void EscritorAnsi::Fallar() const
{
    const int ultimo = errno;
    const auto* archivo = qobject_cast<const QFileDevice*>(m_destino);
    QString motivo = m_destino == &m_guardado ? m_guardado.Motivo(ultimo)
                     : archivo                ? MotivoErrorArchivo(*archivo, ultimo)
                                              : m_destino->errorString();
    if (motivo.isEmpty()) motivo = QStringLiteral("error de escritura");
    const QString nombre = m_nombre.isEmpty() ? QString() : QLatin1Char(' ') + m_nombre;
    throw ErrorOperacion(QStringLiteral("No se puede escribir el archivo") + nombre +
                         QStringLiteral(": ") + motivo);
}

void EscritorAnsi::EscribirArchivo(const QString& ruta, const QStringList& lineas)
{
    EscribirTodo(ruta, lineas);
}

void EscritorAnsi::EscribirArchivo(QIODevice* destino, const QStringList& lineas)
{
    EscribirTodo(destino, lineas);
}

QByteArray EscritorAnsi::Codificar(QStringView texto)
{
    QByteArray bytes;
    Codificar(texto, bytes);
    return bytes;
}

void EscritorAnsi::Codificar(QStringView texto, QByteArray& destino)
{
    const qsizetype inicio = destino.size();
    destino.resize(inicio + texto.size());
    char* out = destino.data() + inicio;
    const char16_t* p = texto.utf16();
    const char16_t* fin = p + texto.size();
    while (p < fin) {
        // Records are mostly ASCII: eight characters at a time while none is above 0x7F.
        while (fin - p >= 8) {
            uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 4, 8);
            if ((a | b) & 0xFF80FF80FF80FF80ull) break;
            // Each lane is below 0x80 now, so the sums carry into no other lane: bit 7 of
            // x + 0x60 is clear for x below 0x20, bit 7 of x + 1 is set for 0x7F.
            constexpr uint64_t k60 = 0x0060006000600060ull, k01 = 0x0001000100010001ull,
                               k80 = 0x0080008000800080ull;
            if (((~(a + k60) | (a + k01) | ~(b + k60) | (b + k01)) & k80) != 0) break;
            for (int i = 0; i < 8; ++i)
                out[i] = char(p[i]);
            out += 8;
            p += 8;
        }
        if (p >= fin) break;
        char32_t c = *p++;
        if (EsControl(c)) {
            *out++ = ' '; // a control code inside a field would break the record
            continue;
        }
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && p < fin && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // a lone half of a pair: nothing to write but "?"
        const int b = ByteDirecto(c);
        *out++ = b >= 0 ? char(b) : Sustituto(c);
    }
    destino.resize(out - destino.data());
}
