#include "app/BuscadorCurp.h"

#include "plataforma/ErrorOperacion.h"

#include <cstring>

namespace
{

// SQLite's NOCASE: ASCII letters fold, every other byte compares as it is.
inline char Plegar(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

uint64_t Hash(std::string_view t)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : t)
        h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h ^ (h >> 29);
}

bool EnBlanco(const QString& texto)
{
    for (QChar c : texto)
        if (!c.isSpace()) return false;
    return true;
}

// The text as folded UTF-8, in corto when it fits, else in largo.
std::string_view PlegarUtf8(const QString& texto, char (&corto)[64], QByteArray& largo)
{
    const qsizetype n = texto.size();
    if (n <= qsizetype(sizeof corto)) {
        const char16_t* u = reinterpret_cast<const char16_t*>(texto.constData());
        qsizetype i = 0;
        for (; i < n && u[i] < 0x80; ++i)
            corto[i] = Plegar(char(u[i]));
        if (i == n) return {corto, size_t(n)};
    }
    largo = texto.toUtf8();
    for (char& c : largo)
        c = Plegar(c);
    return {largo.constData(), size_t(largo.size())};
}

} // namespace

BuscadorCurp::BuscadorCurp(TConexion& base)
    // Each key on its own index; an OR would sort through a temporary table every row.
    : m_consulta(base, QStringLiteral("SELECT NumEmp, IdEmpleado FROM Empleados WHERE IdEmpleado "
                                      "= min(ifnull((SELECT min(IdEmpleado) FROM Empleados WHERE "
                                      "Curp = ?1), 9223372036854775807), ifnull((SELECT "
                                      "min(IdEmpleado) FROM Empleados WHERE Curp_2 = ?1), "
                                      "9223372036854775807))"))
{
}

void BuscadorCurp::Crecer()
{
    const size_t tamano = m_tabla.empty() ? 1u << 12 : m_tabla.size() * 2;
    m_tabla.assign(tamano, 0);
    const size_t mascara = tamano - 1;
    for (uint32_t k = 0; k < m_claves.size(); ++k) {
        size_t i = m_claves[k].hash & mascara;
        while (m_tabla[i] != 0)
            i = (i + 1) & mascara;
        m_tabla[i] = k + 1;
    }
}

const BuscadorCurp::Clave* BuscadorCurp::Encontrar(std::string_view plegada, uint64_t hash) const
{
    if (m_tabla.empty()) return nullptr;
    const size_t mascara = m_tabla.size() - 1;
    for (size_t i = hash & mascara; m_tabla[i] != 0; i = (i + 1) & mascara) {
        const Clave& c = m_claves[m_tabla[i] - 1];
        if (c.hash == hash && c.largo == plegada.size() &&
            std::memcmp(m_textos.data() + c.texto, plegada.data(), plegada.size()) == 0)
            return &c;
    }
    return nullptr;
}

void BuscadorCurp::Agregar(std::string_view clave, uint32_t empleado)
{
    const size_t inicio = m_textos.size();
    for (char c : clave)
        m_textos.push_back(Plegar(c));
    const std::string_view plegada(m_textos.data() + inicio, clave.size());
    const uint64_t hash = Hash(plegada);
    // In IdEmpleado order, the first employee that holds a key keeps it.
    if (Encontrar(plegada, hash)) {
        m_textos.resize(inicio);
        return;
    }
    if ((m_claves.size() + 1) * 2 > m_tabla.size()) Crecer();
    m_claves.push_back({hash, uint32_t(inicio), uint32_t(clave.size()), empleado});
    const size_t mascara = m_tabla.size() - 1;
    size_t i = hash & mascara;
    while (m_tabla[i] != 0)
        i = (i + 1) & mascara;
    m_tabla[i] = uint32_t(m_claves.size());
}

void BuscadorCurp::Precargar(TConexion& base)
{
    m_textos.clear();
    m_empleados.clear();
    m_claves.clear();
    m_tabla.clear();
    SentenciaSqlite q(
        base, QStringLiteral(
                  "SELECT IdEmpleado, NumEmp, Curp, Curp_2 FROM Empleados ORDER BY IdEmpleado"));
    while (q.Siguiente()) {
        const auto n = uint32_t(m_empleados.size());
        Empleado e{q.Entero(0), uint32_t(m_textos.size()), -1};
        if (!q.EsNulo(1)) {
            const std::string_view numEmp = q.Utf8(1);
            m_textos.append(numEmp);
            e.largoNumEmp = int32_t(numEmp.size());
        }
        m_empleados.push_back(e);
        for (int c : {2, 3})
            if (!q.EsNulo(c)) Agregar(q.Utf8(c), n);
    }
    m_precargado = true;
}

bool BuscadorCurp::Buscar(const QString& curp, Hallado& hallado)
{
    // A cell without a CURP names no one, not an employee whose second CURP was left empty.
    if (EnBlanco(curp)) return false;
    if (m_precargado) {
        char corto[64];
        QByteArray largo;
        const std::string_view plegada = PlegarUtf8(curp, corto, largo);
        const Clave* c = Encontrar(plegada, Hash(plegada));
        if (!c) return false;
        const Empleado& e = m_empleados[c->empleado];
        hallado.id = e.id;
        hallado.numEmp = e.largoNumEmp < 0
                             ? std::string_view()
                             : std::string_view(m_textos.data() + e.numEmp, size_t(e.largoNumEmp));
        return true;
    }
    m_consulta.Enlazar(0, curp);
    if (!m_consulta.Siguiente()) return false;
    hallado.id = m_consulta.Entero(1);
    m_numEmp.assign(m_consulta.Utf8(0));
    hallado.numEmp = m_consulta.EsNulo(0) ? std::string_view() : std::string_view(m_numEmp);
    while (m_consulta.Siguiente()) {
    }
    return true;
}

void BuscadorCurp::PrepararPara(TConexion& base, qint64 busquedas)
{
    // An indexed lookup costs a few microseconds; reading every key, about a microsecond
    // per employee. Past a few thousand rows the preload wins on any store.
    if (busquedas > 2000) Precargar(base);
}
