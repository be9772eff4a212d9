#include "almacen/GrupoPropio.h"

#include "almacen/TConexion.h"

GrupoPropio::GrupoPropio(TConexion& conexion) : m_conexion(conexion)
{
    if (m_conexion.EnGrupo()) return;
    m_conexion.IniciarGrupo();
    m_propio = true;
}

GrupoPropio::~GrupoPropio()
{
    if (m_propio) m_conexion.DeshacerGrupo();
}

void GrupoPropio::Confirmar()
{
    if (!m_propio) return;
    m_propio = false;
    m_conexion.ConfirmarGrupo();
}
