#include "almacen/IndiceNocase.h"

#include <cstring>

namespace
{
inline char PlegarByte(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}
} // namespace

void IndiceNocase::Limpiar()
{
    m_textos.clear();
    m_claves.clear();
    m_tabla.clear();
}

uint32_t IndiceNocase::Hash(std::string_view t)
{
    // Eight bytes a step: a CURP is two words and a tail, and a byte at a time cost as much
    // as the probe itself.
    constexpr uint64_t kMezcla = 0x9e3779b97f4a7c15ull;
    uint64_t h = uint64_t(t.size()) * kMezcla;
    size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, t.data() + i, 8);
        h = (h ^ w) * kMezcla;
        h ^= h >> 29;
    }
    uint64_t resto = 0;
    for (size_t k = 0; i < t.size(); ++i, ++k)
        resto |= uint64_t(uint8_t(t[i])) << (8 * k);
    h = (h ^ resto) * kMezcla;
    h ^= h >> 32;
    return uint32_t(h);
}

std::string_view IndiceNocase::Plegar(std::string_view clave, char* corto, size_t cabe,
                                      std::string& largo)
{
    char* destino = corto;
    if (clave.size() > cabe) {
        largo.resize(clave.size());
        destino = largo.data();
    }
    // ASCII capitals to small letters eight bytes at a time; every other byte stays.
    constexpr uint64_t kUnos = 0x0101010101010101ull;
    constexpr uint64_t kAltos = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= clave.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, clave.data() + i, 8);
        const uint64_t bajos = w & ~kAltos;
        const uint64_t desdeA = bajos + (0x80 - 'A') * kUnos;    // high bit: from 'A' on
        const uint64_t trasZ = bajos + (0x80 - 'Z' - 1) * kUnos; // high bit: past 'Z'
        w |= (desdeA & ~trasZ & ~w & kAltos) >> 2;               // 0x20 on 'A' to 'Z'
        std::memcpy(destino + i, &w, 8);
    }
    for (; i < clave.size(); ++i)
        destino[i] = PlegarByte(clave[i]);
    return {destino, clave.size()};
}

void IndiceNocase::Reservar(size_t claves, size_t bytes)
{
    m_claves.reserve(claves);
    m_textos.reserve(bytes);
    if (claves * 2 > m_tabla.size()) Crecer(claves * 2);
}

void IndiceNocase::Crecer(size_t minimo)
{
    size_t tamano = m_tabla.empty() ? 1u << 12 : m_tabla.size() * 2;
    while (tamano < minimo)
        tamano *= 2;
    m_tabla.assign(tamano, Ranura{0, 0});
    const size_t mascara = tamano - 1;
    for (uint32_t k = 0; k < m_claves.size(); ++k) {
        size_t i = m_claves[k].hash & mascara;
        while (m_tabla[i].clave != 0)
            i = (i + 1) & mascara;
        m_tabla[i] = {m_claves[k].hash, k + 1};
    }
}

// The slot of the key, or the empty slot where it would go.
uint32_t IndiceNocase::Posicion(std::string_view plegada, uint32_t hash) const
{
    const size_t mascara = m_tabla.size() - 1;
    size_t i = hash & mascara;
    for (; m_tabla[i].clave != 0; i = (i + 1) & mascara) {
        if (m_tabla[i].hash != hash) continue;
        const Clave& c = m_claves[m_tabla[i].clave - 1];
        if (c.largo == plegada.size() &&
            std::memcmp(m_textos.data() + c.texto, plegada.data(), plegada.size()) == 0)
            break;
    }
    return uint32_t(i);
}

IndiceNocase::Clave* IndiceNocase::AgregarO(std::string_view clave, uint32_t valor)
{
    if ((m_claves.size() + 1) * 2 > m_tabla.size()) Crecer(0);
    char corto[64];
    const std::string_view plegada = Plegar(clave, corto, sizeof corto, m_plegada);
    const uint32_t hash = Hash(plegada);
    const uint32_t i = Posicion(plegada, hash);
    if (m_tabla[i].clave != 0) return &m_claves[m_tabla[i].clave - 1];
    m_claves.push_back({uint32_t(m_textos.size()), uint32_t(plegada.size()), valor, hash});
    m_textos.append(plegada);
    m_tabla[i] = {hash, uint32_t(m_claves.size())};
    return nullptr;
}

void IndiceNocase::Anotar(std::string_view clave, uint32_t valor)
{
    const size_t inicio = m_textos.size();
    m_textos.resize(inicio + clave.size());
    for (size_t i = 0; i < clave.size(); ++i)
        m_textos[inicio + i] = PlegarByte(clave[i]);
    m_claves.push_back({uint32_t(inicio), uint32_t(clave.size()), valor, 0});
}

void IndiceNocase::Indexar()
{
    const size_t anotadas = m_claves.size();
    size_t tamano = size_t(1) << 12;
    while (tamano < anotadas * 2)
        tamano *= 2;
    m_tabla.assign(tamano, Ranura{0, 0});
    // The keys that stay move down over the repeated ones, in the order they were kept.
    size_t quedan = 0;
    for (size_t k = 0; k < anotadas; ++k) {
        Clave c = m_claves[k];
        const std::string_view texto(m_textos.data() + c.texto, c.largo);
        c.hash = Hash(texto);
        const uint32_t i = Posicion(texto, c.hash);
        if (m_tabla[i].clave != 0) continue;
        m_claves[quedan++] = c;
        m_tabla[i] = {c.hash, uint32_t(quedan)};
    }
    m_claves.resize(quedan);
}

bool IndiceNocase::Agregar(std::string_view clave, uint32_t valor)
{
    return AgregarO(clave, valor) == nullptr;
}

void IndiceNocase::AgregarMenor(std::string_view clave, uint32_t valor)
{
    Clave* ya = AgregarO(clave, valor);
    if (ya && valor < ya->valor) ya->valor = valor;
}

uint32_t IndiceNocase::Buscar(std::string_view clave) const
{
    if (m_tabla.empty()) return kNinguno;
    char corto[64];
    std::string largo;
    const std::string_view plegada = Plegar(clave, corto, sizeof corto, largo);
    const uint32_t i = Posicion(plegada, Hash(plegada));
    return m_tabla[i].clave == 0 ? kNinguno : m_claves[m_tabla[i].clave - 1].valor;
}
