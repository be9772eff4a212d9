#include "plataforma/GrupoEscritura.h"

#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"

namespace
{
constexpr int kFilasPorGrupo = 500;
constexpr int kMsPorGrupo = 100;
} // namespace

GrupoEscritura::GrupoEscritura(TConexion& conexion) : m_conexion(conexion)
{
    // Inside a group someone else opened, that group decides when to commit.
    m_propio = !m_conexion.EnGrupo();
    if (m_propio) m_conexion.IniciarGrupo();
    m_reloj.start();
}

GrupoEscritura::~GrupoEscritura()
{
    try {
        Terminar();
    } catch (const ErrorOperacion&) {
        m_conexion.DeshacerGrupo();
    }
}

void GrupoEscritura::Fila()
{
    if (!m_propio) return;
    if (++m_filas < kFilasPorGrupo && m_reloj.elapsed() < kMsPorGrupo) return;
    m_conexion.ConfirmarGrupo();
    m_conexion.IniciarGrupo();
    m_filas = 0;
    m_reloj.restart();
}

void GrupoEscritura::Terminar()
{
    if (!m_propio) return;
    m_propio = false;
    m_conexion.ConfirmarGrupo();
}
