#include "app/BuscadorCurp.h"

#include "almacen/TConexion.h"
#include "base/Hilo.h"
#include "base/Relevo.h"
#include "xlsx/HojaExcel.h"

#include <algorithm>
#include <utility>

namespace
{

bool EnBlanco(const QString& texto)
{
    for (QChar c : texto)
        if (!c.isSpace()) return false;
    return true;
}

// Fills an index on a thread of its own while the store is read: hashing the keys into a
// table of this size costs about as much as reading them. The keys go in the order given,
// so the first of equal keys keeps its number, as if added here.
class IndiceEnHilo
{
public:
    explicit IndiceEnHilo(IndiceNocase& indice) : m_indice(indice)
    {
        // Without a thread, the keys go in at once.
        if (m_hilo.Iniciar([this] { Llenar(); })) m_trozo = m_relevo.Vacio();
    }
    ~IndiceEnHilo() { m_relevo.Parar(); }
    IndiceEnHilo(const IndiceEnHilo&) = delete;
    IndiceEnHilo& operator=(const IndiceEnHilo&) = delete;

    void Agregar(std::string_view clave, uint32_t valor)
    {
        if (!m_trozo) {
            m_indice.Agregar(clave, valor);
            return;
        }
        m_trozo->textos.append(clave);
        m_trozo->claves.push_back({uint32_t(m_trozo->textos.size()), valor});
        if (m_trozo->claves.size() == kPorTrozo) Entregar();
    }
    // Waits until every key is in the index.
    void Terminar()
    {
        if (!m_trozo) return;
        Entregar();
        m_trozo = nullptr;
        m_relevo.Terminar();
        m_hilo.Esperar();
    }

private:
    static constexpr size_t kPorTrozo = 4096;
    struct Trozo {
        std::string textos;
        std::vector<std::pair<uint32_t, uint32_t>> claves; // end in textos, number
    };

    void Entregar()
    {
        m_relevo.Entregar();
        m_trozo = m_relevo.Vacio();
        if (!m_trozo) return;
        m_trozo->textos.clear();
        m_trozo->claves.clear();
    }

    void Llenar()
    {
        while (Trozo* t = m_relevo.Lleno()) {
            uint32_t desde = 0;
            for (const auto& [hasta, valor] : t->claves) {
                m_indice.Agregar(std::string_view(t->textos).substr(desde, hasta - desde), valor);
                desde = hasta;
            }
            m_relevo.Devolver();
        }
    }

    IndiceNocase& m_indice;
    Relevo<Trozo, 8> m_relevo;
    Trozo* m_trozo = nullptr;
    Hilo m_hilo; // last: joined before the ring goes
};

} // namespace

BuscadorCurp::BuscadorCurp(TConexion& base, bool conNumEmp)
    // Each key on its own index; an OR would sort through a temporary table every row. The
    // least of the two is taken by an aggregate, as both engines read it the same.
    : m_consulta(base, QStringLiteral("SELECT NumEmp, IdEmpleado FROM Empleados WHERE IdEmpleado "
                                      "= (SELECT min(p) FROM (SELECT min(IdEmpleado) AS p FROM "
                                      "Empleados WHERE Curp = ?1 UNION ALL SELECT min(IdEmpleado) "
                                      "FROM Empleados WHERE Curp_2 = ?1) AS primeros)")),
      m_conNumEmp(conNumEmp)
{
}

void BuscadorCurp::Precargar(TConexion& base)
{
    m_indice.Limpiar();
    m_empleados.clear();
    m_numEmps.clear();
    // Room for every employee up front: regrowing tables of this size costs more than
    // reading the keys. The highest id bounds the count and costs one index probe; a stray
    // huge id must not reserve the machine's memory.
    const qint64 maximo =
        base.Valor(QStringLiteral("SELECT max(IdEmpleado) FROM Empleados")).toLongLong();
    const auto empleados = size_t(std::clamp<qint64>(maximo, 0, 4'000'000));
    m_precargado = m_idEnIndice = false;
    // The ids themselves serve as the index's numbers when they all fit.
    const bool soloId =
        !m_conNumEmp && maximo < qint64(IndiceNocase::kNinguno) &&
        base.Valor(QStringLiteral("SELECT min(IdEmpleado) FROM Empleados")).toLongLong() >= 0;
    if (soloId) {
        // Each key's least id, from the keys' indexes alone.
        m_indice.Reservar(empleados, empleados * 18);
        for (const char* sql :
             {"SELECT Curp, IdEmpleado FROM Empleados WHERE Curp IS NOT NULL",
              "SELECT Curp_2, IdEmpleado FROM Empleados WHERE Curp_2 IS NOT NULL"}) {
            Sentencia q(base, QString::fromLatin1(sql));
            while (q.Siguiente())
                m_indice.AgregarMenor(q.Utf8(0), uint32_t(q.Entero(1)));
        }
        m_precargado = m_idEnIndice = true;
        return;
    }
    m_empleados.reserve(empleados);
    // Room the numbers do not fill is never touched, so it costs no memory; regrowing past
    // it would hold the old and the new buffer at once.
    m_numEmps.reserve(empleados * 16);
    m_indice.Reservar(empleados, empleados * 18);
    IndiceEnHilo indice(m_indice);
    Sentencia q(base,
                QStringLiteral(
                    "SELECT IdEmpleado, NumEmp, Curp, Curp_2 FROM Empleados ORDER BY IdEmpleado"));
    while (q.Siguiente()) {
        const auto n = uint32_t(m_empleados.size());
        Empleado e{q.Entero(0), uint32_t(m_numEmps.size()), -1};
        // A null has no data (Sentencia::Utf8): one call a column, not two.
        if (const std::string_view numEmp = q.Utf8(1); numEmp.data()) {
            m_numEmps.append(numEmp);
            e.largoNumEmp = int32_t(numEmp.size());
        }
        m_empleados.push_back(e);
        // In IdEmpleado order, the first employee that holds a key keeps it.
        for (int c : {2, 3})
            if (const std::string_view clave = q.Utf8(c); clave.data()) indice.Agregar(clave, n);
    }
    indice.Terminar();
    m_precargado = true;
}

bool BuscadorCurp::Buscar(std::string_view curp, Hallado& hallado)
{
    // A cell without a CURP names no one, not an employee whose second CURP was left empty.
    bool blanco = true;
    for (const char c : curp) {
        if (uchar(c) >= 0x80) {
            // Blanks past ASCII are told by Qt's rule, as for a QString.
            if (EnBlanco(QString::fromUtf8(curp.data(), qsizetype(curp.size())))) return false;
            blanco = false;
            break;
        }
        if (c != ' ' && (c < '\t' || c > '\r')) {
            blanco = false;
            break;
        }
    }
    if (blanco) return false;
    if (m_precargado) {
        const uint32_t n = m_indice.Buscar(curp);
        if (n == IndiceNocase::kNinguno) return false;
        if (m_idEnIndice) {
            hallado.id = n;
            hallado.numEmp = {};
            return true;
        }
        const Empleado& e = m_empleados[n];
        hallado.id = e.id;
        hallado.numEmp = e.largoNumEmp < 0
                             ? std::string_view()
                             : std::string_view(m_numEmps.data() + e.numEmp, size_t(e.largoNumEmp));
        return true;
    }
    m_consulta.EnlazarUtf8(0, curp);
    if (!m_consulta.Siguiente()) return false;
    hallado.id = m_consulta.Entero(1);
    m_numEmp.assign(m_consulta.Utf8(0));
    hallado.numEmp = m_consulta.EsNulo(0) ? std::string_view() : std::string_view(m_numEmp);
    while (m_consulta.Siguiente()) {
    }
    return true;
}

void BuscadorCurp::PrepararPara(TConexion& base, const HojaExcel& hoja)
{
    // An indexed lookup costs a few microseconds; reading every key, about a microsecond
    // per employee. Past a few thousand rows the preload wins on any store.
    if (hoja.FilasEstimadas() > 2000 || hoja.InflaEnHilo()) Precargar(base);
}
