#include "plataforma/xlsx/LectorXml.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/xlsx/FlujoZip.h"

#include <array>
#include <cstring>

namespace
{
constexpr size_t kInicial = 256 * 1024;
// No single tag or text run of a workbook comes near this; a bigger one is refused.
constexpr size_t kMaximo = 32 * 1024 * 1024;

bool EsBlanco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Position of c in [desde, hasta), or hasta. The runs searched are mostly a few bytes long,
// where a plain loop beats a library call.
size_t Hallar(const char* b, size_t desde, size_t hasta, char c)
{
    while (desde < hasta && b[desde] != c)
        ++desde;
    return desde;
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
    : m_flujo(flujo), m_buf(new char[kInicial]), m_capacidad(kInicial)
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
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
        Error(QStringLiteral("codificación UTF-16 no admitida"));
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
        auto nuevo = std::make_unique<char[]>(m_capacidad * 2);
        std::memcpy(nuevo.get(), m_buf.get(), m_fin);
        m_buf = std::move(nuevo);
        m_capacidad *= 2;
    }
    const qint64 n = m_flujo.Leer(m_buf.get() + m_fin, static_cast<qint64>(m_capacidad - m_fin));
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
    for (;;) {
        if (m_pos == m_fin && !Recargar()) {
            if (m_profundidad != 0) Error(QStringLiteral("termina antes de cerrar sus elementos"));
            return Evento::FinDocumento;
        }
        Evento evento = Evento::FinDocumento;
        Paso paso = Escanear(evento);
        if (paso == Paso::Incompleto && !Recargar()) {
            // Nothing more comes: a last text run still counts, a cut tag does not.
            paso = Escanear(evento);
            if (paso == Paso::Incompleto) Error(QStringLiteral("termina a mitad de un elemento"));
        }
        if (paso == Paso::Listo) return evento;
    }
}

LectorXml::Paso LectorXml::Escanear(Evento& evento)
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

LectorXml::Paso LectorXml::EscanearTexto(Evento& evento)
{
    const char* b = m_buf.get();
    const size_t fin = Hallar(b, m_pos, m_fin, '<');
    if (fin == m_fin && !m_eof) return Paso::Incompleto;
    m_texto = std::string_view(b + m_pos, fin - m_pos);
    m_cdata = false;
    m_pos = fin;
    evento = Evento::Texto;
    return Paso::Listo;
}

LectorXml::Paso LectorXml::EscanearFin(Evento& evento)
{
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

LectorXml::Paso LectorXml::EscanearInicio(Evento& evento)
{
    const char* b = m_buf.get();
    size_t i = m_pos + 1;
    size_t local = i;
    if (!LeerNombre(b, i, local)) return Paso::Incompleto;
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
        if (!LeerNombre(b, i, localAtributo)) return Paso::Incompleto;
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
        const size_t cierre = Hallar(b, i + 1, m_fin, comilla);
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

bool LectorXml::LeerNombre(const char* b, size_t& i, size_t& local) const
{
    // Stops at a blank or at one of / > = < " ' ; local moves past the last prefix colon.
    static const auto fin = [] {
        std::array<bool, 256> t{};
        for (const unsigned char c : std::string_view(" \t\n\r/>=<\"'"))
            t[c] = true;
        return t;
    }();
    for (; i < m_fin; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (fin[c]) return true;
        if (c == ':') local = i + 1;
    }
    return false;
}

std::string_view LectorXml::Atributo(std::string_view local) const
{
    for (const Par& a : m_atributos)
        if (a.nombre == local) return a.valor;
    return {};
}

bool LectorXml::TieneAtributo(std::string_view local) const
{
    for (const Par& a : m_atributos)
        if (a.nombre == local) return true;
    return false;
}

void LectorXml::AnexarTexto(std::string& destino) const
{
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
        const size_t especial = s.find_first_of("&\r", i);
        if (especial == std::string_view::npos) {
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
