#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts keyed as SQLite's NOCASE compares them (ASCII letters without regard to case, every
// other byte as it is), each to a number; of equal keys the first added keeps its number.
// Keys are UTF-8 and live in one buffer, so a table of hundreds of thousands of keys is a
// few allocations and each probe touches little memory.
class IndiceNocase
{
public:
    static constexpr uint32_t kNinguno = UINT32_MAX;

    void Limpiar();
    // Room for this many keys of this many bytes in all, so that filling does not regrow.
    void Reservar(size_t claves, size_t bytes = 0);
    // False when the key was already there (its first number stays).
    bool Agregar(std::string_view clave, uint32_t valor);
    // Of equal keys, the least number stays, whatever the order of adding.
    void AgregarMenor(std::string_view clave, uint32_t valor);
    // For a table filled on one thread and indexed on another: Anotar only keeps the key
    // (folded) and its number, Indexar then indexes every key kept, of equal keys the first
    // kept keeping its number, as Agregar does. Anotar all the keys, then Indexar once,
    // before any Agregar or Buscar. Each key costs its text and 16 bytes until indexed, with
    // no copy of the texts.
    void Anotar(std::string_view clave, uint32_t valor);
    void Indexar();
    // The key's number, or kNinguno. Changes nothing: once filled, the index may be read
    // from several threads.
    uint32_t Buscar(std::string_view clave) const;
    size_t Tamano() const { return m_claves.size(); }

private:
    struct Clave {
        uint32_t texto; // offset in m_textos
        uint32_t largo;
        uint32_t valor;
        uint32_t hash;
    };
    static uint32_t Hash(std::string_view plegada);
    // Adds the key, or gives the one already there.
    Clave* AgregarO(std::string_view clave, uint32_t valor);
    // The key folded, in corto when it fits, else in largo.
    static std::string_view Plegar(std::string_view clave, char* corto, size_t cabe,
                                   std::string& largo);
    uint32_t Posicion(std::string_view plegada, uint32_t hash) const;
    void Crecer(size_t minimo);

    std::string m_textos;
    std::vector<Clave> m_claves;
    // The hash beside the key's place, so a probe reads a key only when the hashes match.
    struct Ranura {
        uint32_t hash;
        uint32_t clave; // index in m_claves plus 1; 0 empty
    };
    std::vector<Ranura> m_tabla;
    std::string m_plegada; // a long key's folded text while it is added
};
