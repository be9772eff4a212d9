#include "xlsx/LectorXml.h"

#include "base/ErrorOperacion.h"
#include "xlsx/FlujoZip.h"
#include "xlsx/LimitesLibro.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VALTINER_SSE2 1
#endif

// The scanners of the common tokens, each called from one place, are folded into their caller.
#if defined(__GNUC__)
#define VALTINER_EN_LINEA [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define VALTINER_EN_LINEA __forceinline
#else
#define VALTINER_EN_LINEA inline
#endif

namespace
{
constexpr size_t kInicial = 256 * 1024;
// No single tag or text run of a workbook comes near this; a bigger one is refused.
constexpr size_t kMaximo = 32 * 1024 * 1024;
// Bytes kept readable past the end of the buffer, so a search may read whole words.
constexpr size_t kRelleno = 16;

bool EsBlanco(char c)
{
    // Every blank is at most a space: one compare turns most bytes away.
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && (u == ' ' || u == '\t' || u == '\n' || u == '\r');
}

// Position of c in [desde, hasta), or hasta. The runs searched are mostly a few bytes long,
// where a plain loop beats a library call.
size_t Hallar(const char* b, size_t desde, size_t hasta, char c)
{
    while (desde < hasta && b[desde] != c)
        ++desde;
    return desde;
}

constexpr quint64 kUnos = 0x0101010101010101ull;
constexpr quint64 kAltos = 0x8080808080808080ull;

// The high bit of every byte of w that equals c; the lowest one marked is always a true match
// (a borrow can only mark bytes above a match).
template <char C> quint64 Iguales(quint64 w)
{
    const quint64 x = w ^ (kUnos * static_cast<unsigned char>(C));
    return (x - kUnos) & ~x & kAltos;
}

// Position of the first of the bytes C in [desde, hasta), or hasta: eight bytes a step, so a
// value costs a few word operations and no call.
template <char... C> size_t HallarAlguno(const char* b, size_t desde, size_t hasta)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (hasta - desde >= 8) {
            quint64 w;
            std::memcpy(&w, b + desde, 8);
            if (const quint64 m = (Iguales<C>(w) | ...))
                return desde + static_cast<size_t>(std::countr_zero(m)) / 8;
            desde += 8;
        }
    }
    while (desde < hasta && ((b[desde] != C) && ...))
        ++desde;
    return desde;
}

// The same within the buffer: a step reads 16 bytes and may look up to 15 bytes past hasta,
// into the padding, which only costs a bound on the answer.
template <char... C> size_t HallarEnBuffer(const char* b, size_t desde, size_t hasta)
{
#ifdef VALTINER_SSE2
    for (; desde < hasta; desde += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + desde));
        __m128i iguales = _mm_setzero_si128();
        ((iguales = _mm_or_si128(iguales, _mm_cmpeq_epi8(w, _mm_set1_epi8(C)))), ...);
        if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(iguales)))
            return std::min(hasta, desde + static_cast<size_t>(std::countr_zero(m)));
    }
    return hasta;
#else
    return HallarAlguno<C...>(b, desde, hasta);
#endif
}

// Bytes that end a name: blanks and / > = < " '
constexpr std::array<bool, 256> kFinNombre = [] {
    std::array<bool, 256> t{};
    for (const unsigned char c : std::string_view(" \t\n\r/>=<\"'"))
        t[c] = true;
    return t;
}();

// Moves i to the end of the name that starts there; local moves past the last prefix colon.
// False when the name runs to hasta.
inline bool LeerNombre(const char* b, size_t hasta, size_t& i, size_t& local)
{
    for (; i < hasta; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (kFinNombre[c]) return true;
        if (c == ':') local = i + 1;
    }
    return false;
}

std::string_view Local(std::string_view nombre)
{
    const size_t dos = nombre.rfind(':');
    return dos == std::string_view::npos ? nombre : nombre.substr(dos + 1);
}

void AnexarUtf8(char32_t c, std::string& d)
{
    if (c < 0x80) {
        d += static_cast<char>(c);
    } else if (c < 0x800) {
        d += static_cast<char>(0xC0 | (c >> 6));
        d += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        d += static_cast<char>(0xE0 | (c >> 12));
        d += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        d += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        d += static_cast<char>(0xF0 | (c >> 18));
        d += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        d += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        d += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

LectorXml::LectorXml(FlujoZip& flujo)
    : m_flujo(flujo), m_buf(std::make_unique<char[]>(kInicial + kRelleno)), m_capacidad(kInicial)
{
    Recargar();
    RevisarInicio();
}

void LectorXml::RevisarInicio()
{
    const auto* b = reinterpret_cast<const unsigned char*>(m_buf.get());
    const size_t n = m_fin - m_pos;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        m_pos += 3;
        return;
    }
    // UTF-16, which Office writes on some platforms and packages allow: by its byte-order
    // mark, or by "<?" without one. It is read as the UTF-8 it stands for.
    size_t marca = 0;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        m_utf16 = Utf16::Menor;
        marca = 2;
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        m_utf16 = Utf16::Mayor;
        marca = 2;
    } else if (n >= 4 && b[0] == '<' && b[1] == 0 && b[2] == '?' && b[3] == 0) {
        m_utf16 = Utf16::Menor;
    } else if (n >= 4 && b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] == '?') {
        m_utf16 = Utf16::Mayor;
    } else {
        return;
    }
    m_crudo.assign(m_buf.get() + m_pos + marca, n - marca);
    m_pos = m_fin = 0;
    Recargar();
}

qint64 LectorXml::Llenar(char* destino, qint64 max)
{
    if (m_utf16 == Utf16::No) return m_flujo.Leer(destino, max);
    while (m_convertido.size() == m_usado)
        if (!ConvertirUtf16()) return 0;
    const size_t n = std::min(static_cast<size_t>(max), m_convertido.size() - m_usado);
    std::memcpy(destino, m_convertido.data() + m_usado, n);
    m_usado += n;
    return static_cast<qint64>(n);
}

// Reads a block of the part and turns its whole UTF-16 units into UTF-8; a unit cut at the
// block's end waits for the next. False at the end of the part with nothing left.
bool LectorXml::ConvertirUtf16()
{
    char trozo[65536];
    const qint64 leidos = m_flujo.Leer(trozo, sizeof trozo);
    m_crudo.append(trozo, static_cast<size_t>(leidos));
    m_convertido.clear();
    m_usado = 0;
    const auto unidad = [this](size_t i) {
        const auto a = static_cast<unsigned char>(m_crudo[i]);
        const auto z = static_cast<unsigned char>(m_crudo[i + 1]);
        return static_cast<char32_t>(m_utf16 == Utf16::Menor ? a | z << 8 : a << 8 | z);
    };
    size_t i = 0;
    while (i + 2 <= m_crudo.size()) {
        char32_t c = unidad(i);
        size_t largo = 2;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 4 > m_crudo.size() && leidos > 0) break;
            const char32_t baja = i + 4 <= m_crudo.size() ? unidad(i + 2) : 0;
            if (baja >= 0xDC00 && baja <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (baja - 0xDC00);
                largo = 4;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone half of a pair, as the entity references take it
        }
        AnexarUtf8(c, m_convertido);
        i += largo;
    }
    m_crudo.erase(0, i);
    if (leidos > 0) return true;
    if (!m_crudo.empty()) {
        AnexarUtf8(0xFFFD, m_convertido); // an odd byte at the end
        m_crudo.clear();
    }
    return !m_convertido.empty();
}

void LectorXml::Error(const QString& motivo) const
{
    throw ErrorOperacion(
        QStringLiteral("El libro \"%1\" está dañado: la parte %2 no es un XML válido (%3).")
            .arg(m_flujo.Libro(), m_flujo.Parte(), motivo));
}

bool LectorXml::Recargar()
{
    if (m_eof) return false;
    if (m_pos > 0) {
        std::memmove(m_buf.get(), m_buf.get() + m_pos, m_fin - m_pos);
        m_fin -= m_pos;
        m_pos = 0;
    }
    if (m_fin == m_capacidad) {
        if (m_capacidad >= kMaximo)
            Error(QStringLiteral("un elemento o texto supera %1 MB").arg(kMaximo >> 20));
        auto nuevo = std::make_unique<char[]>(m_capacidad * 2 + kRelleno);
        std::memcpy(nuevo.get(), m_buf.get(), m_fin);
        m_buf = std::move(nuevo);
        m_capacidad *= 2;
    }
    const qint64 n = Llenar(m_buf.get() + m_fin, static_cast<qint64>(m_capacidad - m_fin));
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_fin += static_cast<size_t>(n);
    return true;
}

LectorXml::Evento LectorXml::Siguiente()
{
    if (m_finPendiente) {
        m_finPendiente = false;
        --m_profundidad;
        return Evento::Fin;
    }
    // Once nothing more comes, a last text run still counts, a cut tag does not.
    bool agotado = false;
    for (;;) {
        if (m_pos == m_fin && !Recargar()) {
            if (m_profundidad != 0) Error(QStringLiteral("termina antes de cerrar sus elementos"));
            return Evento::FinDocumento;
        }
        Evento evento = Evento::FinDocumento;
        // One call site, so the scanners below fold into this loop.
        const Paso paso = Escanear(evento);
        if (paso == Paso::Listo) return evento;
        if (paso == Paso::Incompleto) {
            if (agotado) Error(QStringLiteral("termina a mitad de un elemento"));
            agotado = !Recargar();
        }
    }
}

VALTINER_EN_LINEA LectorXml::Paso LectorXml::Escanear(Evento& evento)
{
    const char* b = m_buf.get();
    if (b[m_pos] != '<') return EscanearTexto(evento);
    if (m_fin - m_pos < 2) return Paso::Incompleto;
    const char c = b[m_pos + 1];
    if (c == '/') return EscanearFin(evento);
    if (c == '?') {
        size_t donde = 0;
        const Paso p = Buscar("?>", m_pos + 2, donde);
        if (p == Paso::Listo) m_pos = donde + 2;
        return p == Paso::Listo ? Paso::Omitido : p;
    }
    if (c == '!') return EscanearEspecial(evento);
    return EscanearInicio(evento);
}

LectorXml::Paso LectorXml::Buscar(std::string_view fin, size_t desde, size_t& donde) const
{
    const char* b = m_buf.get();
    size_t i = desde;
    while (i < m_fin) {
        const void* p = std::memchr(b + i, fin[0], m_fin - i);
        if (!p) return Paso::Incompleto;
        i = static_cast<size_t>(static_cast<const char*>(p) - b);
        if (m_fin - i < fin.size()) return Paso::Incompleto;
        if (std::memcmp(b + i, fin.data(), fin.size()) == 0) {
            donde = i;
            return Paso::Listo;
        }
        ++i;
    }
    return Paso::Incompleto;
}

VALTINER_EN_LINEA LectorXml::Paso LectorXml::EscanearTexto(Evento& evento)
{
    const char* b = m_buf.get();
    size_t fin = HallarEnBuffer<'<', '&', '\r'>(b, m_pos, m_fin);
    // Most values hold neither an entity nor a carriage return and are copied as they stand.
    const bool especial = fin < m_fin && b[fin] != '<';
    if (especial) fin = HallarEnBuffer<'<'>(b, fin, m_fin);
    if (fin == m_fin && !m_eof) return Paso::Incompleto;
    m_texto = std::string_view(b + m_pos, fin - m_pos);
    m_cdata = false;
    m_especial = especial;
    m_pos = fin;
    evento = Evento::Texto;
    return Paso::Listo;
}

VALTINER_EN_LINEA LectorXml::Paso LectorXml::EscanearFin(Evento& evento)
{
    evento = Evento::Fin;
    if (LeerCierre(m_pos)) return Paso::Listo;
    // Cut, or faulty: said here.
    const char* b = m_buf.get();
    const size_t cierre = Hallar(b, m_pos + 2, m_fin, '>');
    if (cierre == m_fin) return Paso::Incompleto;
    std::string_view nombre(b + m_pos + 2, cierre - m_pos - 2);
    while (!nombre.empty() && EsBlanco(nombre.back()))
        nombre.remove_suffix(1);
    if (nombre.empty()) Error(QStringLiteral("etiqueta de cierre sin nombre"));
    if (--m_profundidad < 0) Error(QStringLiteral("etiqueta de cierre sin apertura"));
    m_nombre = Local(nombre);
    m_pos = cierre + 1;
    evento = Evento::Fin;
    return Paso::Listo;
}

void LectorXml::CapturarTexto(std::string& destino)
{
    if (TextoSimple(destino)) return;
    for (;;) {
        const Evento e = Siguiente();
        if (e == Evento::Texto)
            AnexarTexto(destino);
        else if (e == Evento::Inicio)
            SaltarElemento();
        else
            return;
    }
}

// The usual case, a plain run closed at once by a whole end tag, in one step: as Texto then
// Fin would do, without the two turns through Siguiente. False, having moved nothing, for
// anything else.
bool LectorXml::TextoSimple(std::string& destino)
{
    if (m_finPendiente) return false;
    const char* b = m_buf.get();
    const size_t fin = HallarEnBuffer<'<', '&', '\r'>(b, m_pos, m_fin);
    const size_t desde = m_pos;
    if (fin == m_fin || b[fin] != '<' || !LeerCierre(fin)) return false;
    destino.append(b + desde, fin - desde);
    return true;
}

bool LectorXml::SiCierra()
{
    if (m_finPendiente) {
        m_finPendiente = false;
        --m_profundidad;
        return true;
    }
    return m_pos < m_fin && m_buf[m_pos] == '<' && LeerCierre(m_pos);
}

// An end tag whole in the buffer at desde, read as Siguiente reads it; false, having moved
// nothing, when it is cut or faulty, so Siguiente meets it and reports it.
bool LectorXml::LeerCierre(size_t desde)
{
    const char* b = m_buf.get();
    if (m_fin - desde < 4 || b[desde + 1] != '/') return false;
    const size_t inicio = desde + 2;
    size_t i = inicio, local = inicio;
    for (; i < m_fin && b[i] != '>'; ++i)
        if (b[i] == ':') local = i + 1;
    if (i == m_fin) return false;
    size_t fin = i;
    while (fin > inicio && EsBlanco(b[fin - 1]))
        --fin;
    if (fin == inicio || m_profundidad < 1) return false;
    --m_profundidad;
    m_nombre = std::string_view(b + local, fin - local);
    m_pos = i + 1;
    return true;
}

LectorXml::Paso LectorXml::EscanearEspecial(Evento& evento)
{
    constexpr std::string_view kComentario = "<!--";
    constexpr std::string_view kCdata = "<![CDATA[";
    constexpr std::string_view kDoctype = "<!DOCTYPE";
    const std::string_view resto(m_buf.get() + m_pos, m_fin - m_pos);
    if (resto.size() < kCdata.size() && !m_eof) return Paso::Incompleto;
    size_t donde = 0;
    if (resto.substr(0, kComentario.size()) == kComentario) {
        const Paso p = Buscar("-->", m_pos + kComentario.size(), donde);
        if (p == Paso::Listo) m_pos = donde + 3;
        return p == Paso::Listo ? Paso::Omitido : p;
    }
    if (resto.substr(0, kCdata.size()) == kCdata) {
        const Paso p = Buscar("]]>", m_pos + kCdata.size(), donde);
        if (p != Paso::Listo) return p;
        m_texto =
            std::string_view(m_buf.get() + m_pos + kCdata.size(), donde - m_pos - kCdata.size());
        m_cdata = true;
        m_especial = true;
        m_pos = donde + 3;
        evento = Evento::Texto;
        return Paso::Listo;
    }
    if (QByteArrayView(resto.substr(0, kDoctype.size())).compare(kDoctype, Qt::CaseInsensitive) ==
        0)
        throw ErrorOperacion(
            QStringLiteral("El libro \"%1\" no se puede leer: la parte %2 trae una "
                           "declaración DOCTYPE, que no se admite.")
                .arg(m_flujo.Libro(), m_flujo.Parte()));
    Error(QStringLiteral("declaración no admitida"));
}

VALTINER_EN_LINEA LectorXml::Paso LectorXml::EscanearInicio(Evento& evento)
{
    const char* b = m_buf.get();
    size_t i = m_pos + 1;
    size_t local = i;
    if (!LeerNombre(b, m_fin, i, local)) return Paso::Incompleto;
    if (i == m_pos + 1 || b[i] == '=' || b[i] == '<' || b[i] == '"' || b[i] == '\'')
        Error(QStringLiteral("etiqueta mal formada"));
    const std::string_view nombre(b + local, i - local);
    m_atributos.clear();
    for (;;) {
        while (i < m_fin && EsBlanco(b[i]))
            ++i;
        if (i == m_fin) return Paso::Incompleto;
        if (b[i] == '>' || b[i] == '/') break;
        const size_t ini = i;
        size_t localAtributo = i;
        if (!LeerNombre(b, m_fin, i, localAtributo)) return Paso::Incompleto;
        const std::string_view atributo(b + localAtributo, i - localAtributo);
        while (i < m_fin && EsBlanco(b[i]))
            ++i;
        if (i + 1 >= m_fin) return Paso::Incompleto;
        if (b[i] != '=' || i == ini) Error(QStringLiteral("atributo sin valor"));
        ++i;
        while (i < m_fin && EsBlanco(b[i]))
            ++i;
        if (i == m_fin) return Paso::Incompleto;
        const char comilla = b[i];
        if (comilla != '"' && comilla != '\'')
            Error(QStringLiteral("valor de atributo sin comillas"));
        const size_t cierre = comilla == '"' ? HallarEnBuffer<'"'>(b, i + 1, m_fin)
                                             : HallarEnBuffer<'\''>(b, i + 1, m_fin);
        if (cierre == m_fin) return Paso::Incompleto;
        m_atributos.push_back({atributo, std::string_view(b + i + 1, cierre - i - 1)});
        i = cierre + 1;
    }
    if (b[i] == '/') {
        if (i + 1 == m_fin) return Paso::Incompleto;
        if (b[i + 1] != '>') Error(QStringLiteral("etiqueta mal formada"));
        m_finPendiente = true;
        ++i;
    }
    m_nombre = nombre;
    m_pos = i + 1;
    ++m_profundidad;
    evento = Evento::Inicio;
    return Paso::Listo;
}

namespace
{
size_t SaltarBlancos(const char* b, size_t i, size_t hasta)
{
    while (i < hasta && EsBlanco(b[i]))
        ++i;
    return i;
}

// The end tag </N> (one-letter name, nothing else in it) at i, within hasta.
template <char N> bool Cierre(const char* b, size_t i, size_t hasta)
{
    return hasta - i >= 4 && b[i] == '<' && b[i + 1] == '/' && b[i + 2] == N && b[i + 3] == '>';
}

bool Empieza(const char* b, size_t i, size_t hasta, std::string_view s)
{
    return hasta - i >= s.size() && std::memcmp(b + i, s.data(), s.size()) == 0;
}
} // namespace

// The attributes of a start tag from i, in the usual form, to the end of the tag, where it
// leaves i; r is the first r. vacia: the tag closes itself. False for anything unusual or cut.
bool LectorXml::AtributosComunes(size_t& i, std::string_view& r, bool& vacia) const
{
    const char* b = m_buf.get();
    const size_t hasta = m_fin;
    vacia = false;
    bool conR = false;
    for (;;) {
        // The usual first attribute, r="...", in one step.
        if (!conR && hasta - i > 4 && b[i] == ' ' && b[i + 1] == 'r' && b[i + 2] == '=' &&
            b[i + 3] == '"') {
            const size_t cierre = Hallar(b, i + 4, hasta, '"');
            if (cierre == hasta) return false;
            r = std::string_view(b + i + 4, cierre - i - 4);
            conR = true;
            i = cierre + 1;
            continue;
        }
        i = SaltarBlancos(b, i, hasta);
        if (i >= hasta) return false;
        if (b[i] == '>') {
            ++i;
            break;
        }
        if (b[i] == '/') {
            if (i + 1 >= hasta || b[i + 1] != '>') return false;
            i += 2;
            vacia = true;
            break;
        }
        const size_t ini = i;
        size_t local = i;
        if (!LeerNombre(b, hasta, i, local) || i == ini || b[i] != '=' || i + 1 >= hasta)
            return false;
        const size_t finNombre = i++;
        const char comilla = b[i];
        if (comilla != '"' && comilla != '\'') return false;
        const size_t cierre = comilla == '"' ? HallarEnBuffer<'"'>(b, i + 1, hasta)
                                             : HallarEnBuffer<'\''>(b, i + 1, hasta);
        if (cierre == hasta) return false;
        if (!conR && finNombre - local == 1 && b[local] == 'r') {
            r = std::string_view(b + i + 1, cierre - i - 1);
            conR = true;
        }
        i = cierre + 1;
    }
    return true;
}

namespace
{
constexpr int kMaxColumnas = kMaxColumnasHoja;
constexpr unsigned kMaxFilas = kMaxFilasHoja;

// r="B12" from its first letter: the column, the row within the sheet's bounds checked, and
// the closing quote's place in j. False for anything else (lower case, past XFD or the last
// row, a cut value), which the general way reads or reports.
VALTINER_EN_LINEA bool LeerR(const char* b, size_t& j, size_t hasta, int& columna)
{
    const size_t inicio = j;
    int c = 0;
    while (j < hasta && static_cast<unsigned char>(b[j] - 'A') < 26 && j - inicio < 3)
        c = c * 26 + (b[j++] - 'A' + 1);
    const size_t cifras = j;
    unsigned f = 0;
    while (j < hasta && static_cast<unsigned char>(b[j] - '0') < 10 && j - cifras < 7)
        f = f * 10 + static_cast<unsigned>(b[j++] - '0');
    if (j >= hasta || b[j] != '"') return false;
    if (c == 0) {
        // r="0" or r="", as some writers put it: placed by position.
        const size_t largo = j - inicio;
        if (largo > 1 || (largo == 1 && b[inicio] != '0')) return false;
    } else if (c > kMaxColumnas || f > kMaxFilas) {
        return false;
    }
    columna = c;
    return true;
}
} // namespace

// The attributes of a cell as writers put them, from i to the end of the tag: r, s and t
// read in the same pass, any other attribute skipped. False for anything unusual or cut.
VALTINER_EN_LINEA bool LectorXml::AtributosCelda(size_t& i, CeldaXml& celda, bool& vacia) const
{
    const char* b = m_buf.get();
    const size_t hasta = m_fin;
    unsigned vistos = 0; // bits of r, s, t
    for (;;) {
        // The next four bytes are readable: the buffer's padding covers a cut tag.
        if (i >= hasta) return false;
        const char c = b[i];
        if (c == ' ' && b[i + 2] == '=' && b[i + 3] == '"') {
            const char n = b[i + 1];
            size_t j = i + 4;
            if (n == 'r') {
                if (vistos & 1u) return false;
                vistos |= 1u;
                if (!LeerR(b, j, hasta, celda.columna)) return false;
            } else if (n == 's') {
                if (vistos & 2u) return false;
                vistos |= 2u;
                quint32 estilo = 0;
                while (j < hasta && static_cast<unsigned char>(b[j] - '0') < 10 && j - i < 13)
                    estilo = estilo * 10 + static_cast<quint32>(b[j++] - '0');
                if (j >= hasta || b[j] != '"') return false;
                celda.estilo = estilo;
            } else {
                if (n == 't') {
                    if (vistos & 4u) return false;
                    vistos |= 4u;
                } else if (kFinNombre[static_cast<unsigned char>(n)] || n == ':') {
                    return false;
                }
                j = HallarEnBuffer<'"'>(b, j, hasta);
                if (j == hasta) return false;
                if (n == 't') celda.t = std::string_view(b + i + 4, j - i - 4);
            }
            i = j + 1;
            continue;
        }
        if (c == '>') {
            ++i;
            vacia = false;
            return true;
        }
        if (c == '/') {
            if (i + 1 >= hasta || b[i + 1] != '>') return false;
            i += 2;
            vacia = true;
            return true;
        }
        if (!EsBlanco(c)) return false;
        // Other blanks, or a name longer than a letter: one attribute the general way, any
        // r, s or t under a prefix left to the general reading.
        i = SaltarBlancos(b, i, hasta);
        if (i >= hasta) return false;
        if (b[i] == '>' || b[i] == '/') continue;
        const size_t ini = i;
        size_t local = i;
        if (!LeerNombre(b, hasta, i, local) || i == ini || b[i] != '=' || i + 1 >= hasta)
            return false;
        if (i - local == 1 && (b[local] == 'r' || b[local] == 's' || b[local] == 't')) return false;
        ++i;
        const char comilla = b[i];
        if (comilla != '"' && comilla != '\'') return false;
        const size_t cierre = comilla == '"' ? HallarEnBuffer<'"'>(b, i + 1, hasta)
                                             : HallarEnBuffer<'\''>(b, i + 1, hasta);
        if (cierre == hasta) return false;
        i = cierre + 1;
    }
}

// Where a shortcut below starts, in i: past blanks, which rows, cells and lists of strings
// leave out as text. False while the end of an element that closed itself is pending.
VALTINER_EN_LINEA bool LectorXml::AntesDeEtiqueta(size_t& i)
{
    if (m_finPendiente) return false;
    i = m_pos;
    if (i < m_fin && EsBlanco(m_buf[i])) {
        i = SaltarBlancos(m_buf.get(), i, m_fin);
        m_pos = i;
    }
    return true;
}

// Most of a sheet's bytes are its cells: one pass over each, without the turns through
// Siguiente for every tag. Whatever it does not take whole goes the general way, which also
// says what is wrong with a faulty one.
bool LectorXml::CeldaComun(CeldaXml& celda)
{
    size_t i = 0;
    if (!AntesDeEtiqueta(i)) return false;
    const char* b = m_buf.get();
    const size_t hasta = m_fin;
    if (hasta - i < 4 || b[i] != '<' || b[i + 1] != 'c') return false;
    i += 2;
    celda.columna = 0;
    celda.estilo = 0;
    celda.t = {};
    celda.texto = {};
    celda.valor = CeldaXml::Valor::Ninguno;
    bool vacia = false;
    if (!AtributosCelda(i, celda, vacia)) return false;
    if (!vacia) {
        if (i < hasta && EsBlanco(b[i])) i = SaltarBlancos(b, i, hasta);
        size_t antes = 0; // where the end tag of the value must come
        char cierraValor = 0;
        if (Empieza(b, i, hasta, "<v>")) {
            antes = i + 3;
            cierraValor = 'v';
            celda.valor = CeldaXml::Valor::V;
        } else if (Empieza(b, i, hasta, "<is>")) {
            i = SaltarBlancos(b, i + 4, hasta);
            if (Empieza(b, i, hasta, "<t>"))
                antes = i + 3;
            else if (Empieza(b, i, hasta, "<t xml:space=\"preserve\">"))
                antes = i + 24;
            else
                return false;
            cierraValor = 't';
            celda.valor = CeldaXml::Valor::Is;
        }
        if (cierraValor) {
            const size_t fin = HallarEnBuffer<'<', '&', '\r'>(b, antes, hasta);
            if (fin == hasta || b[fin] != '<') return false;
            celda.texto = std::string_view(b + antes, fin - antes);
            // </v></c> as one word, the usual end of a cell.
            if (cierraValor == 'v' && hasta - fin >= 8 &&
                std::memcmp(b + fin, "</v></c>", 8) == 0) {
                m_pos = fin + 8;
                return true;
            }
            if (cierraValor == 'v' ? !Cierre<'v'>(b, fin, hasta) : !Cierre<'t'>(b, fin, hasta))
                return false;
            i = SaltarBlancos(b, fin + 4, hasta);
            if (cierraValor == 't') {
                if (!Empieza(b, i, hasta, "</is>")) return false;
                i = SaltarBlancos(b, i + 5, hasta);
            }
        }
        if (!Cierre<'c'>(b, i, hasta)) return false;
        i += 4;
    }
    m_pos = i;
    return true;
}

bool LectorXml::CadenaComun(std::string& destino)
{
    size_t i = 0;
    if (!AntesDeEtiqueta(i)) return false;
    const char* b = m_buf.get();
    const size_t hasta = m_fin;
    if (!Empieza(b, i, hasta, "<si><t")) return false;
    i += 6;
    constexpr std::string_view kConserva = " xml:space=\"preserve\">";
    constexpr std::string_view kFin = "</t></si>";
    if (Empieza(b, i, hasta, ">"))
        i += 1;
    else if (Empieza(b, i, hasta, kConserva))
        i += kConserva.size();
    else
        return false;
    const size_t fin = HallarEnBuffer<'<', '&', '\r'>(b, i, hasta);
    if (fin == hasta || !Empieza(b, fin, hasta, kFin)) return false;
    destino.append(b + i, fin - i);
    m_pos = fin + kFin.size();
    return true;
}

bool LectorXml::FilaComun(std::string_view& r)
{
    size_t i = 0;
    if (!AntesDeEtiqueta(i)) return false;
    const char* b = m_buf.get();
    const size_t hasta = m_fin;
    if (hasta - i < 5 || !Empieza(b, i, hasta, "<row")) return false;
    i += 4;
    if (!EsBlanco(b[i]) && b[i] != '>') return false;
    std::string_view valor;
    bool vacia = false;
    if (!AtributosComunes(i, valor, vacia) || vacia) return false;
    r = valor;
    m_nombre = std::string_view(b + m_pos + 1, 3);
    m_pos = i;
    ++m_profundidad;
    return true;
}

const LectorXml::Par* LectorXml::BuscarAtributo(std::string_view local) const
{
    for (const Par& a : m_atributos)
        if (Igual(a.nombre, local)) return &a;
    return nullptr;
}

std::string_view LectorXml::Atributo(std::string_view local) const
{
    const Par* a = BuscarAtributo(local);
    return a ? a->valor : std::string_view();
}

bool LectorXml::TieneAtributo(std::string_view local) const
{
    return BuscarAtributo(local) != nullptr;
}

void LectorXml::AnexarTexto(std::string& destino) const
{
    if (!m_especial) {
        destino.append(m_texto);
        return;
    }
    if (!m_cdata) {
        Decodificar(m_texto, destino);
        return;
    }
    for (size_t i = 0; i < m_texto.size(); ++i) {
        if (m_texto[i] != '\r') {
            destino += m_texto[i];
            continue;
        }
        destino += '\n';
        if (i + 1 < m_texto.size() && m_texto[i + 1] == '\n') ++i;
    }
}

void LectorXml::Decodificar(std::string_view s, std::string& d) const
{
    size_t i = 0;
    while (i < s.size()) {
        const size_t especial = HallarAlguno<'&', '\r'>(s.data(), i, s.size());
        if (especial == s.size()) {
            d.append(s.data() + i, s.size() - i);
            return;
        }
        d.append(s.data() + i, especial - i);
        if (s[especial] == '\r') {
            d += '\n';
            i = especial + 1;
            if (i < s.size() && s[i] == '\n') ++i;
            continue;
        }
        const size_t pc = s.find(';', especial);
        if (pc == std::string_view::npos || pc - especial > 12)
            Error(QStringLiteral("entidad sin terminar"));
        AnexarEntidad(s.substr(especial + 1, pc - especial - 1), d);
        i = pc + 1;
    }
}

void LectorXml::AnexarEntidad(std::string_view e, std::string& d) const
{
    if (e == "lt")
        d += '<';
    else if (e == "gt")
        d += '>';
    else if (e == "amp")
        d += '&';
    else if (e == "quot")
        d += '"';
    else if (e == "apos")
        d += '\'';
    else if (e.size() > 1 && e[0] == '#') {
        const bool hex = e[1] == 'x' || e[1] == 'X';
        const std::string_view cifras = e.substr(hex ? 2 : 1);
        if (cifras.empty()) Error(QStringLiteral("referencia de carácter vacía"));
        char32_t c = 0;
        for (const char ch : cifras) {
            int v = -1;
            if (ch >= '0' && ch <= '9')
                v = ch - '0';
            else if (hex && ch >= 'a' && ch <= 'f')
                v = ch - 'a' + 10;
            else if (hex && ch >= 'A' && ch <= 'F')
                v = ch - 'A' + 10;
            if (v < 0) Error(QStringLiteral("referencia de carácter no válida"));
            c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
            if (c > 0x10FFFF) break;
        }
        // Values XML forbids become the replacement character rather than a failure.
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        AnexarUtf8(c, d);
    } else {
        Error(QStringLiteral("entidad desconocida"));
    }
}

void LectorXml::SaltarElemento()
{
    const int nivel = m_profundidad - 1;
    while (m_profundidad > nivel) {
        if (Siguiente() == Evento::FinDocumento) return;
    }
}

double LectorXml::Progreso() const
{
    const qint64 total = m_flujo.Declarado();
    if (total <= 0) return 0.0;
    return qBound(0.0, static_cast<double>(m_flujo.Leidos()) / static_cast<double>(total), 1.0);
}
