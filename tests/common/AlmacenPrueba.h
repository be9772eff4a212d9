#pragma once

#include "xlsx/LimitesLibro.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

class TConexion;

// The engines a store test runs on, as the value of its data column "motor".
inline constexpr char kSqlite[] = "sqlite";
inline constexpr char kPostgres[] = "postgresql";

// The address of the throwaway server the test script starts (VALTINER_PG_PRUEBA), empty
// when there is none.
QString ServidorPrueba();
// Adds the column "motor" and one row per engine, named by the engine.
void FilasMotores();
// As FilasMotores, with a column "enHilo": each engine once with the sheets read in place
// and once read on threads of their own, as a large sheet is (LimitesLectura).
void FilasMotoresYLecturas();
// The workbook limits of the running row: with "enHilo" set, every sheet inflates and is
// read on threads of its own whatever its size.
LimitesLibro LimitesLectura();
// The engine of the running row of a test case whose initTestCase_data() is FilasMotores():
// every test of such a case runs once per engine.
QString MotorPrueba();
// Skips a test row on PostgreSQL when no test server runs.
#define SALTAR_SIN_SERVIDOR(motor)                                                                 \
    do {                                                                                           \
        if ((motor) == QLatin1String(kPostgres) && ServidorPrueba().isEmpty())                     \
            QSKIP("Sin servidor PostgreSQL de prueba (VALTINER_PG_PRUEBA)");                       \
    } while (0)

// Overwrites every page of a closed store file that holds texto, leaving the header and the
// pages around them sound: a store damaged where only a read of those pages finds it.
void DanarPaginas(const QString& ruta, const QByteArray& texto);

// An empty database of its own on the test server, dropped at the end.
class BasePruebaPg
{
public:
    BasePruebaPg();
    ~BasePruebaPg();
    QString Direccion() const { return m_direccion; }

private:
    QString m_nombre;
    QString m_direccion;
};

// A fresh store (a file in a temporary folder, or a database on the test server), opened on
// its own connection, for one test. The program's windows, pointed at the folder, find it
// there (a server's store through the folder's valtiner.ini).
class AlmacenPrueba
{
public:
    explicit AlmacenPrueba(const QString& motor = QLatin1String(kSqlite));
    // A store as a program of schema version `version` made it: the steps up to it only, and
    // that version set. Its own connection opens it as it is, without bringing it up; another
    // one opened with Almacen::Abrir brings it up.
    AlmacenPrueba(const QString& motor, int version);
    ~AlmacenPrueba();
    // The store file or the server's address.
    QString Ruta() const { return m_ruta; }
    bool EsPostgres() const { return m_pg != nullptr; }
    QString Carpeta() const { return m_dir.path(); }
    TConexion& Conexion() { return *m_conexion; }
    // Runs a statement on the store; fails the test on error (throws ErrorOperacion).
    void Ejecutar(const QString& sql, const QVariantList& valores = {});
    QVariant Valor(const QString& sql, const QVariantList& valores = {});
    // Adds an employee with the given number, CURP and second CURP; returns IdEmpleado.
    qlonglong AgregarEmpleado(const QString& numEmp, const QString& curp,
                              const QString& curp2 = QString(), const QString& nombres = QString(),
                              const QString& apaterno = QString(),
                              const QString& amaterno = QString());
    // Header values whose nine as-stored fields add up to 52 characters (Cve_entidad "009",
    // TipoPago "01").
    void LlenarEncabezado();
    // How many copies of the store as it was at version the opening that brought it up left:
    // files beside the store, or schemas of the server's database.
    int Copias(int version);
    // The export mark of every employee in IdEmpleado order, "1" set and "0" clear.
    QString Elegidos();

private:
    void Preparar(const QString& motor);
    QTemporaryDir m_dir;
    std::unique_ptr<BasePruebaPg> m_pg;
    QString m_ruta;
    std::unique_ptr<TConexion> m_conexion;
};
