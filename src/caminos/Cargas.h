#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

class TConexion;

// The four loads from a workbook, as the register and valtiner-cli name them.
enum class Camino { Voluntarias, Extemporaneas, Siri, Bajas };

// How a recorded load ended.
enum class EstadoCarga {
    Completa,
    Detenida, // an error stopped it, or it was killed: what its committed groups wrote stayed
    Deshecha,
};

// A row of the sheet that named nobody: the line the chooser lists and valtiner-cli prints,
// exactly as the load has always given it, and why it named nobody where that helps (a CURP
// with blanks at its ends, a CURP of the wrong length); motivo is never empty.
struct FaltanteCarga {
    QString linea;
    QString motivo;
};

// Rows a load passes over on purpose, by why (the voluntary load's amount rule).
struct OmitidasCarga {
    QString motivo;
    qint64 filas = 0;
};

// The sum of one amount column over the rows the load wrote (or would write).
struct TotalCarga {
    QString columna; // the store's column: "Ahorro_ST", "SueldoBas", ...
    double suma = 0;
};

struct ResumenCarga;

// How a load runs: for real (recorded in the store, with its change journal) or as a preview
// that reads, converts and looks up exactly as the load does and raises the same errors, but
// writes nothing at all (not even a load record).
struct OpcionesCarga {
    bool simular = false;
    // The workbook's path: its file name and SHA-256 go to the register. Empty: the load is
    // recorded without them.
    QString libro;
    // When given, filled as the load goes, so that it also tells what a load stopped by an
    // error read and wrote before the error.
    ResumenCarga* parcial = nullptr;
};

// What a load did, or what a preview would do.
struct ResumenCarga {
    Camino camino = Camino::Voluntarias;
    bool simulada = false;
    qint64 idCarga = 0;   // the register's id of a real load; 0 for a preview
    qint64 idPeriodo = 0; // 0 for the loads without a period
    QString hoja;
    qint64 leidas = 0;    // the sheet's records read
    qint64 guardadas = 0; // rows written or updated (a preview: that would be)
    QVector<OmitidasCarga> omitidas;
    QVector<FaltanteCarga> faltantes;
    QVector<TotalCarga> totales; // every amount column of the road, also when its sum is 0
    QString error;               // the message of the error that stopped it; empty if complete

    qint64 Omitidas() const;
    // One line in Spanish: "Simulación: 120 registros leídos; se guardarían 100, ..." or
    // "Carga 7: ...".
    QString Linea() const;
};

// One load of the register, as `valtiner-cli cargas` lists it.
struct FilaCarga {
    qint64 id = 0;
    QDateTime fecha; // local time
    QString quien;   // Sesion::Quien() of whoever ran it
    Camino camino = Camino::Voluntarias;
    qint64 periodo = 0; // 0: none
    QString libro;      // file name without its folder
    QString sha256;     // hex of the workbook's bytes
    QString hoja;
    qint64 leidas = 0;
    qint64 guardadas = 0;
    qint64 faltantes = 0;
    EstadoCarga estado = EstadoCarga::Detenida;
    QString mensaje;    // the error that stopped it
    QDateTime deshecha; // when it was undone, and by whom
    QString deshizo;
};

// What runs one load with the options given: a window binds its road's Importar with the
// sheet and period it chose (a preview button and "Cargar" then call the same thing).
using EjecutarCarga = std::function<ResumenCarga(const OpcionesCarga&)>;

// The load register and its undo. Each road's Importar (AportacionesVoluntarias,
// PagosExtemporaneos, DatosSiri, Bajas) takes OpcionesCarga and returns ResumenCarga.
namespace Cargas
{
// "voluntarias", "extemporaneas", "siri", "bajas".
QString Nombre(Camino camino);
// "completa", "detenida", "deshecha".
QString Nombre(EstadoCarga estado);

// Every recorded load, oldest first.
QVector<FilaCarga> Listar(TConexion& conexion);
// One load; throws ErrorOperacion when there is none with that id.
FilaCarga Leer(TConexion& conexion, qint64 id);
// The not-found lines of load id, in the order the load found them.
QVector<FaltanteCarga> Faltantes(TConexion& conexion, qint64 id);

// Returns every table load id changed to its state just before it, in one transaction, and
// records it (EstadoCarga::Deshecha). Raises ErrorOperacion, changing nothing, for a load
// that does not exist or is already undone, for a role that may not (administrador or
// capturista may), and when a later load or edit changed the same rows: the message names
// the later load ("la carga 9 ...") or the row and field changed.
void Deshacer(TConexion& conexion, qint64 id);
} // namespace Cargas
