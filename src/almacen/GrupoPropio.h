#pragma once

class TConexion;

// One write and what goes with it (its audit entries) in one commit: a group of its own, or
// the caller's group when one is open, which then commits or undoes it all. Undone when left
// without Confirmar.
class GrupoPropio
{
public:
    explicit GrupoPropio(TConexion& conexion);
    ~GrupoPropio();
    GrupoPropio(const GrupoPropio&) = delete;
    GrupoPropio& operator=(const GrupoPropio&) = delete;
    void Confirmar();

private:
    TConexion& m_conexion;
    bool m_propio = false;
};
