#pragma once

#include <QElapsedTimer>
#include <functional>

class TConexion;

// Commits a bulk load in short groups (a few hundred rows or 100 ms of work), and commits
// what was built before a failure, so a stopped load keeps exactly the rows before the stop.
// Between two groups, a writer that waits for the store takes its turn (TConexion::CederTurno).
class GrupoEscritura
{
public:
    explicit GrupoEscritura(TConexion& conexion);
    ~GrupoEscritura(); // commits what is pending, also when unwinding from an error
    // Counts one row written; commits when the group is full.
    void Fila();
    void Terminar();
    // Rows of groups committed so far (inside a caller's group, every row given): what a
    // stopped load kept, when the store cannot count it.
    qint64 Confirmadas() const { return m_confirmadas; }
    // Runs antes inside each group just before it is committed (inside a caller's group, once
    // at Terminar), so that what it writes goes with the group's rows; a failure of it rolls
    // the group back.
    void AlConfirmar(std::function<void()> antes) { m_antes = std::move(antes); }

private:
    void Confirmar();
    void RestablecerPuntos();

    TConexion& m_conexion;
    std::function<void()> m_antes;
    QElapsedTimer m_reloj;
    int m_filas = 0;
    qint64 m_confirmadas = 0;
    bool m_propio = false;
    bool m_puntosAplazados = false;
};
