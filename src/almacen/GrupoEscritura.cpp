#include "almacen/GrupoEscritura.h"

#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"

#include <utility>

namespace
{
constexpr int kFilasPorGrupo = 500;
constexpr int kMsPorGrupo = 100;
} // namespace

GrupoEscritura::GrupoEscritura(TConexion& conexion) : m_conexion(conexion)
{
    // Inside a group someone else opened, that group decides when to commit.
    m_propio = !m_conexion.EnGrupo();
    if (!m_propio) return;
    // Copying the rewritten pages back into the file once at the end instead of every few
    // groups saves most of the writing.
    m_puntosAplazados = m_conexion.AplazarPuntosControl();
    m_conexion.IniciarGrupo();
    m_reloj.start();
}

GrupoEscritura::~GrupoEscritura()
{
    try {
        Terminar();
    } catch (const ErrorOperacion&) {
        m_conexion.DeshacerGrupo();
    }
    try {
        RestablecerPuntos();
    } catch (const ErrorOperacion&) {
        // The load is already committed; the copy back happens on a later commit.
    }
}

void GrupoEscritura::Fila()
{
    if (!m_propio) {
        ++m_confirmadas;
        return;
    }
    if (++m_filas < kFilasPorGrupo && m_reloj.elapsed() < kMsPorGrupo) return;
    Confirmar();
    // Whoever waits to write gets in here, not only after the whole load.
    m_conexion.CederTurno();
    m_conexion.IniciarGrupo();
    m_reloj.restart();
}

void GrupoEscritura::Terminar()
{
    if (!m_propio) {
        if (m_antes) std::exchange(m_antes, {})();
        return;
    }
    m_propio = false;
    Confirmar();
    RestablecerPuntos();
}

// A group that fails to commit is rolled back: its rows are not counted, now or later.
void GrupoEscritura::Confirmar()
{
    const int filas = m_filas;
    m_filas = 0;
    if (m_antes) {
        try {
            m_antes();
        } catch (...) {
            // The group goes whole, its rows with what antes wrote; nothing more is committed.
            m_propio = false;
            m_conexion.DeshacerGrupo();
            throw;
        }
    }
    m_conexion.ConfirmarGrupo();
    m_confirmadas += filas;
}

void GrupoEscritura::RestablecerPuntos()
{
    if (!m_puntosAplazados) return;
    m_puntosAplazados = false;
    m_conexion.ReanudarPuntosControl();
}
