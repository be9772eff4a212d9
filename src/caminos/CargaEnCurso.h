#pragma once

#include "caminos/Cargas.h"
#include "caminos/DiarioCargas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class FilaLeida;
class GrupoEscritura;
class HojaExcel;
class Sentencia;
class TConexion;

// How a load that updates employees journals them. By slices (Actualizaran): a few statements
// before each slice of updates read every employee of it once more, at a cost per employee
// named; the choice for a load that changes most of them. By its UPDATEs (Disparador): a
// trigger journals each update that changes something, at a cost per employee changed (a
// few times a slice's), and with nothing for one left as it was; the choice for a load that
// repeats what the store holds for most of them, with an UPDATE that skips those
// (SqlActualizar).
enum class DiarioPor { Tramos, Disparador };

// One load as it runs: what it tells of itself (ResumenCarga) and, for a real load, its
// record in the register and its change journal, written in the load's own write groups
// (RecorrerHoja). With OpcionesCarga::simular the road's writes are not run: Insertar and
// Actualizar only count, and nothing at all reaches the store.
class CargaEnCurso
{
public:
    // A real load first checks that the role may load (Sesion::Exigir).
    CargaEnCurso(TConexion& base, Camino camino, qint64 periodo, const HojaExcel& hoja,
                 const OpcionesCarga& opciones);
    ~CargaEnCurso();
    CargaEnCurso(const CargaEnCurso&) = delete;
    CargaEnCurso& operator=(const CargaEnCurso&) = delete;

    bool Simulada() const { return m_resumen->simulada; }

    // What the road writes, said before the first row.
    // The amount columns whose totals the summary gives, in this order (Sumar's i).
    void Totales(const QStringList& columnas);
    // Rows inserted into tabla, one without an identity (its rowid is the load order), with
    // columnas in the order Insertar's sumar gives their values.
    void Inserta(const QString& tabla, const QStringList& columnas);
    // Employees updated: campos bound in this order, then the IdEmpleado, as the road binds
    // its UPDATE; fijos are set alike for every row ("Elegido" with valores "1"). enlazar
    // binds a row's values so from place p on and gives the place after its last.
    using EnlazarFila = std::function<int(const FilaLeida& fila, Sentencia& s, int p)>;
    void Actualiza(const QStringList& campos, const EnlazarFila& enlazar,
                   const QStringList& fijos = {}, const QStringList& valores = {},
                   DiarioPor por = DiarioPor::Tramos);

    // For each row the road passes over, names nobody with, or writes.
    void Omitir(const QString& motivo);
    // linea exactly as the load gives it; curp the text the row's CURP cell held.
    void Faltante(const QString& linea, std::string_view curp);
    void Sumar(int i, double valor);
    // The journal's sum of the rows inserted so far in the group, for the next row's values
    // to be added to as they are bound, in the order of Inserta's columnas.
    const HuellaFilas& Huella() const { return m_huella; }
    // Runs the bound INSERT (not when simulating) and journals its row: huella is Huella()
    // with the row's values added.
    void Insertar(Sentencia& insertar, const HuellaFilas& huella);
    // Runs the bound UPDATE of an employee (not when simulating), between Actualizaran and
    // Actualizados.
    void Actualizar(Sentencia& actualizar);
    // Around the updates of a slice of a group (RecorrerHoja, OrdenEscritura::PorEmpleado):
    // journals, a few employees a statement, the fields each employee's last row of the slice
    // changes, as they are and as it leaves them (none of one it leaves as it was); filas
    // holds that row of each, once. Journaled by the UPDATEs, it only names the load to the
    // server's trigger for the group's transaction.
    void Actualizaran(std::span<const FilaLeida* const> filas);
    void Actualizados() { m_enGrupo = false; }

    // For RecorrerHoja.
    void Leida() { ++m_resumen->leidas; }
    void Escrita() { ++m_resumen->guardadas; }
    // After a failure: the rows that stayed.
    void Quedaron(qint64 filas)
    {
        if (!Simulada()) m_resumen->guardadas = filas;
    }
    // Writes the load's record as the first thing of its first group, and from then on
    // brings it up to date in each group before it commits.
    void Empezar(GrupoEscritura& grupo);
    // Before the last group commits: the state the record ends in.
    void Terminar(const QString& error);

    const ResumenCarga& Resumen() const { return *m_resumen; }

    // Why a CURP named nobody, where the text itself says it.
    static QString MotivoCurp(std::string_view curp);

private:
    void AlConfirmar();
    void ConfirmarInsertadas();
    // A statement of each group, prepared once for the whole load.
    Sentencia& Preparada(std::unique_ptr<Sentencia>& sentencia, const QString& sql);

    TConexion& m_base;
    ResumenCarga m_propio;
    ResumenCarga* m_resumen;
    QString m_libro;
    bool m_terminada = false;
    // Not-found lines not yet written.
    qsizetype m_faltantesEscritos = 0;
    // Rows inserted.
    QString m_tabla;
    QStringList m_columnas;
    qint64 m_insertadasGrupo = 0;
    HuellaFilas m_huella;
    bool m_bloqueada = false;
    // Employees updated: the fields and how the journal takes them; the journal's statement
    // for n employees at m_diario[n], prepared when first needed.
    static constexpr int kPorSentencia = 64;
    QStringList m_campos, m_fijos, m_valores;
    int m_enlazados = 0;
    EnlazarFila m_enlazar;
    std::vector<std::unique_ptr<Sentencia>> m_diario;
    bool m_enGrupo = false;
    // Journaled by the UPDATEs: the file's trigger is made; the load's number is given to
    // the server's in the open group, in any group.
    DiarioPor m_por = DiarioPor::Tramos;
    bool m_disparador = false;
    bool m_nombrada = false;
    bool m_nombro = false;
    std::unique_ptr<Sentencia> m_ultima, m_contar, m_tramo, m_linea, m_registro, m_nombrar;
};
