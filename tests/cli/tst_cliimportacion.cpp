/*
 * Runs the command-line program against throwaway stores and checks what its spreadsheet imports
 * leave behind when the sheet is damaged, the process is killed, the server drops the connection,
 * the load is only simulated, it is undone, or four loads run at once. The helpers build a store
 * and a workbook, and the tests start the program as a separate process, then read the store back
 * over their own connection. Workbook rows and employees both come from Curp(), so a test knows in
 * advance which rows must be kept and in what order. Tests share no store, so they can run in any
 * order.
 */
#include "AlmacenPrueba.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"
#include "ZipMemoria.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CopiaAlmacen.h"
#include "app/Sesion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <xlsxwriter.h>

namespace
{

// CrearLibroGrande() takes row numbers modulo this value and AgregarEmpleados() creates exactly
// Curp(0) to Curp(2999), so each CURP it builds that way names a stored employee. Both must keep
// using the same constant.
constexpr int kEmpleados = 3000;

QString Programa()
{
    // The environment variable wins when it is set and not empty. Otherwise the program is
    // expected beside the test binary, a path that can only be asked for once the application
    // object exists.
    const QString ruta = qEnvironmentVariable("VALTINER_CLI");
    return ruta.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/valtiner-cli")
                          : ruta;
}

QString Curp(int i)
{
    // Pads the number to 14 digits, so Curp(12) is CURP00000000000012, 18 characters long. The
    // fixed width also makes text order and number order agree.
    return QStringLiteral("CURP%1").arg(i, 14, 10, QLatin1Char('0'));
}

using Filas = QList<std::pair<QString, double>>;

// A workbook of the given rows (CURP, amount) under a title row, written row by row so a
// large one costs little memory; returns the rows an import keeps, in order.
Filas CrearLibroGrande(const QString& ruta, int filas)
{
    lxw_workbook_options opciones{};
    // In this mode the library flushes each row as the next one starts, so cells must be written
    // in increasing row order. Going back to an earlier row would lose the data.
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(ruta.toUtf8().constData(), &opciones);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Aportaciones");
    worksheet_write_string(hoja, 0, 0, "CURP", nullptr);
    worksheet_write_string(hoja, 0, 1, "Importe", nullptr);
    // Filled in sheet order with the same two skip rules the import is expected to apply, so the
    // stored rows can be compared with it directly, or with a prefix of it after an interrupted
    // load.
    Filas cargables;
    for (int i = 1; i <= filas; ++i) {
        // Every seventh CURP is unknown and every eleventh amount is zero: both are skipped.
        const QString curp =
            i % 7 == 0 ? QStringLiteral("ZZZZ000000HDFXXX00") : Curp(i % kEmpleados);
        // The fraction .25 is exact in binary, so amounts read back from the store can be compared
        // with == and no tolerance. Row 12 gives Curp(12) with 12.25, and row 3012 gives the same
        // employee with 21.25, so one CURP appears in many rows, each kept separately.
        const double importe = i % 11 == 0 ? 0.0 : (i % 997) + 0.25;
        worksheet_write_string(hoja, static_cast<lxw_row_t>(i), 0, curp.toUtf8().constData(),
                               nullptr);
        worksheet_write_number(hoja, static_cast<lxw_row_t>(i), 1, importe, nullptr);
        // A row must pass both rules: 7 fails the first, 11 the second and 77 both. Of 20000 rows
        // this keeps 20000 - 2857 - 1818 + 259 = 15584, and of 300000 it keeps 233767.
        if (i % 7 != 0 && importe > 0) cargables.append({curp, importe});
    }
    // The file is only completed on close, so a failure here voids the whole book. The empty list
    // reports it, which is why callers check that the result is not empty before they go on.
    if (workbook_close(libro) != LXW_NO_ERROR) return {};
    return cargables;
}

void AgregarEmpleados(AlmacenPrueba& almacen)
{
    // All 3000 inserts go into one group, confirmed at the end, instead of each being committed
    // alone.
    almacen.Conexion().IniciarGrupo();
    for (int i = 0; i < kEmpleados; ++i)
        almacen.AgregarEmpleado(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), Curp(i));
    almacen.Conexion().ConfirmarGrupo();
}

qint64 NuevoPeriodo(AlmacenPrueba& almacen)
{
    // Each call inserts the same year and number again, so several periods in one store differ
    // only by id. The id must be read straight after the insert on the same connection, before
    // another insert replaces it.
    almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2024, 1)"));
    return almacen.Conexion().UltimoId();
}

Filas Guardadas(TConexion& base, qint64 periodo)
{
    // Reads the rows in the order they were inserted, which is what lets a test compare them with
    // a prefix of the book. An empty list stands both for a period without rows and for a query
    // that failed.
    QSqlQuery q(base.Base());
    q.prepare(QStringLiteral(
        "SELECT CURP, Ahorro_ST FROM EmpleadosBim WHERE IdBimestre = ? ORDER BY rowid"));
    q.addBindValue(periodo);
    Filas filas;
    if (!q.exec()) return filas;
    while (q.next())
        filas.append({q.value(0).toString(), q.value(1).toDouble()});
    return filas;
}

QStringList Importar(const QString& base, qint64 periodo, const QString& libro)
{
    // The one place where the arguments of a voluntary load are put together, used both for
    // processes started in the background and for runs through CorrerCli().
    return {"--base", base, "importar", "voluntarias", "--periodo", QString::number(periodo),
            libro};
}

// Starts the load of libro into periodo; returns once some of its groups are committed, long
// before its end, with the load still running.
void CargaEnCurso(QProcess& p, AlmacenPrueba& almacen, qint64 periodo, const QString& libro)
{
    // Standard output is discarded because nobody reads it while the load runs and the skipped
    // rows make it long. Standard error stays attached, since servidorPerdido() reads it after the
    // end.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(Programa(), Importar(almacen.Ruta(), periodo, libro));
    // QVERIFY and QCOMPARE leave only this helper when they fail, not the test that called it.
    // Callers therefore have to check QTest::currentTestFailed() right after the call.
    QVERIFY(p.waitForStarted());
    const QString contar =
        QStringLiteral("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = %1").arg(periodo);
    QElapsedTimer reloj;
    reloj.start();
    // The count is taken over the test's own connection, which sees only committed rows, so
    // reaching 1000 proves that whole groups are already in the store. The pause keeps the polling
    // from hogging the store, and the clock bounds the wait at two minutes.
    while (almacen.Valor(contar).toLongLong() < 1000 && p.state() == QProcess::Running &&
           reloj.elapsed() < 120000)
        QThread::msleep(2);
    QCOMPARE(p.state(), QProcess::Running);
}

// The voluntary file of a period as the command writes it; empty when it fails.
QByteArray Exportar(const QString& base, qint64 periodo, const QString& archivo)
{
    // The date is fixed so that files exported from different stores or periods cannot differ
    // because of the day the test runs.
    const ResultadoCli r = CorrerCli({"--base", base, "exportar", "voluntarias", "--periodo",
                                      QString::number(periodo), "--fecha", "2026-12-15", archivo});
    QFile f(archivo);
    if (r.codigo != 0 || !f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A small sheet of each road for the employees Curp(1) to Curp(kFilasRoad), titles first.
QList<QVariantList> FilasDe(const QString& camino)
{
    constexpr int kFilasRoad = 40;
    // The titles take index 0, so filas[n] is row n + 1 of the sheet and holds Curp(n). Tests that
    // plant a fault at an index rely on this. An unknown road gives an empty list.
    QList<QVariantList> filas;
    if (camino == QLatin1String("voluntarias")) filas << QVariantList{"CURP", "IMPORTE"};
    if (camino == QLatin1String("extemporaneas"))
        filas << QVariantList{"CURP", "DIAS", "INC", "AUS", "SUELDO", "FIJOS", "AS", "IAS"};
    if (camino == QLatin1String("bajas")) filas << QVariantList{"CURP", "FECHA", "MOTIVO"};
    if (camino == QLatin1String("siri"))
        filas << QVariantList{
            "Curp",         "Nombres",   "Apaterno",     "Fecha_nac", "Entidad_Nac", "EdoCivil",
            "Sexo",         "Domicilio", "Colonia",      "Poblacion", "CodPos",      "Entidad",
            "Nombramiento", "RegAfore",  "FechaIngreso", "FechaCot",  "CredFov",     "DiasCot",
            "DiasInc",      "DiasAus",   "SueldoBasCot", "SueldoRCV", "AhorroSol",   "ImpAhoSol"};
    // Amounts depend on i, so in the roads that have one, a row stored under the wrong employee
    // would show in the data. The order of the values must follow the titles, because the roads
    // read columns by position.
    for (int i = 1; i <= kFilasRoad; ++i) {
        const QString curp = Curp(i);
        if (camino == QLatin1String("voluntarias")) filas << QVariantList{curp, 100.0 + i};
        if (camino == QLatin1String("extemporaneas"))
            filas << QVariantList{curp, 61.0, 0.0, 0.0, 1000.0 + i, 0.0, "S", 1.0};
        if (camino == QLatin1String("bajas")) filas << QVariantList{curp, QDate(2026, 1, 2), 3.0};
        // Some figures are deliberately text and others numbers, so the load meets both kinds of
        // cell. All 24 values must stay in line with the 24 titles above.
        if (camino == QLatin1String("siri"))
            filas << QVariantList{curp,
                                  "N",
                                  "A",
                                  QDate(1980, 1, 2),
                                  9.0,
                                  "1",
                                  "M",
                                  "D",
                                  "C",
                                  "P",
                                  "50000",
                                  15.0,
                                  1.0,
                                  1.0,
                                  QDate(2005, 1, 1),
                                  QDate(2005, 1, 1),
                                  0.0,
                                  "61",
                                  "0",
                                  "0",
                                  100.0 + i,
                                  100.0,
                                  1.0,
                                  2.0};
    }
    return filas;
}

// Every row of the tables a load writes, one text.
QString Tablas(TConexion& base)
{
    // Used to compare the store before and after an order. It leaves out the register of loads, so
    // undoing a load can restore this text exactly even though the load stays listed.
    QStringList filas;
    for (const char* tabla : {"Empleados", "EmpleadosBim", "EmpleadosBimExt"}) {
        QSqlQuery q(base.Base());
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(tabla)));
        while (q.next()) {
            QStringList v;
            // A null is written as a tilde so that it differs from an empty text; otherwise a
            // change from one to the other would go unnoticed.
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.isNull(i) ? QStringLiteral("~") : q.value(i).toString());
            filas << QLatin1String(tabla) + QLatin1Char('|') + v.join(QLatin1Char('|'));
        }
    }
    return filas.join(QLatin1Char('\n'));
}

} // namespace

// Each test creates its own AlmacenPrueba and workbooks, so a failure or a killed process in one
// leaves nothing for the next to trip over.
class TstCliImportacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The global rows supply the motor column, so every test runs once per engine, multiplied by
    // its own data rows where it has some.
    void initTestCase_data() { FilasMotores(); }

    void init()
    {
        // Runs before each data row of each test, so the check on the engine comes before any
        // store is created.
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    // On every road a damaged sheet, or one without the columns the road reads by position,
    // fails the order with one line and changes nothing; a formula no program calculated
    // stops the load there, saying what stayed.
    void hojaQueNoSeCarga_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("falla");
        QTest::addColumn<QString>("mensaje");
        // The text stops after "No quedó " so that one string serves all four roads; the test only
        // looks for it inside the error line.
        const QString danado = "está dañado: no se puede leer la parte xl/worksheets/sheet1.xml "
                               "(su contenido no coincide con su suma de comprobación). No quedó ";
        const QStringList caminos{"voluntarias", "extemporaneas", "siri", "bajas"};
        // Two kinds of damage on four roads give eight rows, all expecting the same message.
        for (const QString& camino : caminos)
            for (const char* falla : {"byte", "bit"})
                QTest::newRow(qPrintable(camino + " " + falla)) << camino << falla << danado;
        QTest::newRow("voluntarias de una columna")
            << "voluntarias"
            << "angosta"
            << "tiene 1 columna y se necesitan 2; falta la columna B (importe).";
        QTest::newRow("extemporaneas de una columna")
            << "extemporaneas"
            << "angosta"
            << "tiene 1 columna y se necesitan 8; faltan las columnas B";
        QTest::newRow("bajas de una columna")
            << "bajas"
            << "angosta"
            << "tiene 1 columna y se necesitan 3; faltan las columnas B (fecha de baja), C "
               "(motivo de baja).";
        // The formula sits in row 31 and row 1 holds the titles, so rows 2 to 30 are loaded first:
        // 29 records, the last from row 30. The same count holds for the other three roads below.
        QTest::newRow("voluntarias con fórmula")
            << "voluntarias"
            << "formula"
            << kSinResultado.mid(2) +
                   " Quedaron guardadas 29 aportaciones, de las filas del libro hasta la 30.";
        QTest::newRow("extemporaneas con fórmula")
            << "extemporaneas"
            << "formula"
            << "Quedaron guardados 29 pagos, de las filas del libro hasta la 30.";
        QTest::newRow("siri con fórmula")
            << "siri"
            << "formula"
            << "Quedaron actualizados 29 empleados, de las filas del libro hasta la 30.";
        QTest::newRow("bajas con fórmula")
            << "bajas"
            << "formula"
            << "Quedaron actualizados 29 empleados, de las filas del libro hasta la 30.";
    }

    void hojaQueNoSeCarga()
    {
        QFETCH(QString, camino);
        QFETCH(QString, falla);
        QFETCH(QString, mensaje);
        AlmacenPrueba almacen(MotorPrueba());
        // Exactly the employees Curp(1) to Curp(40) that FilasDe() names, so no row is skipped for
        // an unknown CURP and standard output must stay empty.
        almacen.Conexion().IniciarGrupo();
        for (int i = 1; i <= 40; ++i)
            almacen.AgregarEmpleado(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), Curp(i));
        almacen.Conexion().ConfirmarGrupo();
        // A period goes into both tables, and each is the first of its table in a new store, so
        // the order can pass --periodo 1 on either road that needs it.
        almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)"));
        almacen.Ejecutar(
            QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 1)"));

        QList<QVariantList> filas = FilasDe(camino);
        // Cuts every row, titles included, down to the CURP, so the sheet itself is one column
        // wide.
        if (falla == QLatin1String("angosta"))
            for (QVariantList& f : filas)
                f = f.mid(0, 1);
        // The formula in row 31 of the sheet, in a cell the road needs.
        if (falla == QLatin1String("formula"))
            filas[30][camino == QLatin1String("siri") ? 4 : 1] =
                QVariant::fromValue(FormulaSinResultado{QStringLiteral("B2")});
        const QString libro = almacen.Carpeta() + QStringLiteral("/libro.xlsx");
        CrearLibro(libro, {{QStringLiteral("Hoja1"), filas}});
        QFile archivo(libro);
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        QByteArray datos = archivo.readAll();
        if (falla == QLatin1String("byte")) {
            // Stored: a digit of the sheet's last value changed, still a number.
            datos = ZipMemoria(PartesDeZip(datos), false);
            // Finds the first digit of the last value. A 9 becomes 8 and anything else becomes 9,
            // so 140 turns into 940: still valid XML and a valid number, which leaves the
            // checksum, computed before the change, as the only sign of damage.
            const qsizetype v = datos.lastIndexOf("<v>") + 3;
            datos[v] = datos[v] == '9' ? '8' : '9';
        }
        if (falla == QLatin1String("bit")) datos = BitVolteado(datos, "xl/worksheets/sheet1.xml");
        QVERIFY(!datos.isEmpty());
        // The altered book may be shorter than the one read, so the old content is cut off before
        // writing from the start. Closing the file then flushes it before the program opens it.
        archivo.resize(0);
        archivo.seek(0);
        archivo.write(datos);
        archivo.close();

        const QString antes = Tablas(almacen.Conexion());
        QStringList orden{"--base", almacen.Ruta(), "importar", camino};
        if (camino == QLatin1String("voluntarias") || camino == QLatin1String("extemporaneas"))
            orden << "--periodo"
                  << "1";
        const ResultadoCli r = CorrerCli(orden << libro);
        QCOMPARE(r.codigo, 1);
        // Exactly one line feed means the failure is told in a single line, with no extra trace
        // after it.
        QCOMPARE(r.errores.count('\n'), 1);
        QVERIFY2(QString::fromUtf8(r.errores).contains(mensaje), r.errores.constData());
        QVERIFY(r.salida.isEmpty());
        // The formula case is left out because its 29 earlier rows do stay. Each of the other
        // faults must stop the load before its first write.
        if (falla != QLatin1String("formula")) QCOMPARE(Tablas(almacen.Conexion()), antes);
    }

    // A load killed part-way keeps a sound store holding a prefix of its rows, and the store
    // takes a new load afterwards.
    void importacionInterrumpida()
    {
        AlmacenPrueba almacen(MotorPrueba());
        AgregarEmpleados(almacen);
        const qint64 periodo = NuevoPeriodo(almacen);
        const qint64 otro = NuevoPeriodo(almacen);
        const QString libro = almacen.Carpeta() + QStringLiteral("/grande.xlsx");
        // The book has to be long enough that the load is still running after its first 1000 rows
        // are committed; 233767 of its rows can be kept.
        const Filas cargables = CrearLibroGrande(libro, 300000);
        QVERIFY(!cargables.isEmpty());

        QProcess p;
        // Killed once some groups are committed, long before the end.
        CargaEnCurso(p, almacen, periodo, libro);
        if (QTest::currentTestFailed()) return;
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the program gets no chance to tidy up or close its store.
        // Waiting here makes sure it is gone before the store is opened again.
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // The test lets go of its own connection too, so the store is opened afresh under another
        // connection name, as a user would find it after the crash.
        almacen.Conexion().Cerrar();

        TConexion base(QStringLiteral("despues"));
        Almacen::Abrir(base, almacen.Ruta());
        if (base.EsArchivo())
            QCOMPARE(base.Valor(QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
        const Filas quedaron = Guardadas(base, periodo);
        // The lower bound is what CargaEnCurso() waited for, since committed rows must survive the
        // kill. The upper bound proves that the load really was cut short.
        QVERIFY2(quedaron.size() >= 1000 && quedaron.size() < cargables.size(),
                 qPrintable(QString::number(quedaron.size())));
        // Equality with the first rows of the list shows that nothing is missing in the middle,
        // repeated or out of order.
        QVERIFY(quedaron == cargables.mid(0, quedaron.size()));
        // The register lists it with what it kept, and undo takes that back.
        almacen.Conexion().Abrir(almacen.Ruta());
        const ResultadoCli lista = CorrerCli({"--base", almacen.Ruta(), "cargas"});
        QCOMPARE(lista.codigo, 0);
        // One line holds 11 fields, so the size check also proves that a single load is listed.
        // Field 0 is its number, 3 the road, 8 the rows kept and 10 the state; a load that never
        // reached its end shows as detenida.
        const QList<QByteArray> campos = lista.salida.trimmed().split('\t');
        QCOMPARE(campos.size(), 11);
        QCOMPARE(campos[3], "voluntarias");
        QCOMPARE(campos[8].toLongLong(), qint64(quedaron.size()));
        QCOMPARE(campos[10], "detenida");
        const ResultadoCli deshecha = CorrerCli(
            {"--base", almacen.Ruta(), "deshacer", "carga", QString::fromLatin1(campos[0])});
        QVERIFY2(deshecha.codigo == 0, deshecha.errores.constData());
        QVERIFY(Guardadas(base, periodo).isEmpty());

        QProcess otra;
        otra.setStandardOutputFile(QProcess::nullDevice());
        // The same book goes into the second period, this time to the end, which shows that
        // neither the killed load nor its undoing blocks later work.
        otra.start(Programa(), Importar(almacen.Ruta(), otro, libro));
        QVERIFY(otra.waitForFinished(600000));
        QCOMPARE(otra.exitStatus(), QProcess::NormalExit);
        QCOMPARE(otra.exitCode(), 0);
        QVERIFY(Guardadas(base, otro) == cargables);
        QVERIFY(Guardadas(base, periodo).isEmpty());
    }

    // The server drops the load's connection part-way: one Spanish line says so and how many
    // rows stayed, which the store then holds, a prefix of the book's.
    void servidorPerdido()
    {
        AlmacenPrueba almacen(MotorPrueba());
        if (!almacen.EsPostgres()) QSKIP("Sólo en el servidor");
        AgregarEmpleados(almacen);
        const qint64 periodo = NuevoPeriodo(almacen);
        const QString libro = almacen.Carpeta() + QStringLiteral("/grande.xlsx");
        const Filas cargables = CrearLibroGrande(libro, 300000);
        QVERIFY(!cargables.isEmpty());

        QProcess p;
        CargaEnCurso(p, almacen, periodo, libro);
        if (QTest::currentTestFailed()) return;
        // Only the load's connection: this database is the test's own.
        almacen.Valor(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM "
                                     "pg_stat_activity WHERE datname = current_database() AND "
                                     "pid <> pg_backend_pid()"));
        QVERIFY(p.waitForFinished(120000));
        // Unlike the killed load, the program must notice the loss and end by itself with code 1.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        const Filas quedaron = Guardadas(almacen.Conexion(), periodo);
        QVERIFY(quedaron.size() >= 1000 && quedaron.size() < cargables.size());
        QVERIFY(quedaron == cargables.mid(0, quedaron.size()));
        QVERIFY2(errores.count(QLatin1Char('\n')) == 1, qPrintable(errores));
        QVERIFY2(errores.startsWith(
                     QStringLiteral("Se perdió la conexión con el servidor de la base de datos")),
                 qPrintable(errores));
        // The number announced must equal the rows actually found, so rows of a group lost with
        // the connection must not be counted.
        QVERIFY2(errores.contains(QStringLiteral(" Quedaron guardadas %1 aportaciones, de las "
                                                 "filas del libro hasta la ")
                                      .arg(quedaron.size())),
                 qPrintable(errores));
    }

    // --simular prints what the load prints, writes nothing at all (not even a load record)
    // and ends stderr with its summary line, also when a cell stops it.
    void simular_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<bool>("falla");
        for (const char* camino : {"voluntarias", "extemporaneas", "siri", "bajas"}) {
            QTest::newRow(camino) << camino << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 con fórmula").arg(camino)))
                << camino << true;
        }
    }
    void simular()
    {
        QFETCH(QString, camino);
        QFETCH(bool, falla);
        AlmacenPrueba almacen(MotorPrueba());
        almacen.Conexion().IniciarGrupo();
        // Only 30 employees for a sheet of 40 rows, so ten rows are skipped and each must give one
        // line of output.
        for (int i = 1; i <= 30; ++i)
            almacen.AgregarEmpleado(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), Curp(i));
        almacen.Conexion().ConfirmarGrupo();
        almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)"));
        almacen.Ejecutar(
            QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 1)"));
        // Rows 31 to 40 name nobody.
        QList<QVariantList> filas = FilasDe(camino);
        // Index 20 is row 21 of the sheet, ahead of the unknown employees in rows 31 to 41's
        // range, so a stopped run prints no skipped rows.
        if (falla)
            filas[20][camino == QLatin1String("siri") ? 4 : 1] =
                QVariant::fromValue(FormulaSinResultado{QStringLiteral("B2")});
        const QString libro = almacen.Carpeta() + QStringLiteral("/libro.xlsx");
        CrearLibro(libro, {{QStringLiteral("Hoja1"), filas}});
        QStringList orden{"--base", almacen.Ruta(), "importar", camino};
        if (camino == QLatin1String("voluntarias") || camino == QLatin1String("extemporaneas"))
            orden << "--periodo"
                  << "1";
        orden << libro;
        // Once opened by the program, the file changes no more unless it is written.
        almacen.Conexion().Cerrar();
        QCOMPARE(CorrerCli({"--base", almacen.Ruta(), "cargas"}).codigo, 0);
        // Takes a fingerprint of the whole store: a sum per table on the server, or the raw bytes
        // of the file and its write-ahead log. Reading the log as well matters because a write may
        // reach it before the main file.
        const auto estado = [&] {
            if (almacen.EsPostgres()) {
                TConexion c(QStringLiteral("estado"));
                Almacen::Abrir(c, almacen.Ruta());
                QStringList sumas;
                for (const CopiaAlmacen::Resumen& r : CopiaAlmacen::Resumir(c))
                    sumas << r.tabla + QLatin1Char(' ') + QString::fromLatin1(r.suma);
                return sumas.join(QLatin1Char('\n')).toUtf8();
            }
            QByteArray todo;
            for (const QString& r : QStringList{almacen.Ruta(), almacen.Ruta() + "-wal"}) {
                QFile f(r);
                // A file that is not there counts as a dash, so a log created between two calls
                // changes the result even if it is empty.
                todo += f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
            }
            return todo;
        };
        const QByteArray antes = estado();
        // The simulation must come before the real load, as both start from the same untouched
        // store and their results are compared.
        const ResultadoCli vista = CorrerCli(orden + QStringList{"--simular"});
        QCOMPARE(estado(), antes);
        QCOMPARE(CorrerCli({"--base", almacen.Ruta(), "cargas"}).salida, QByteArray());
        const QList<QByteArray> errores = vista.errores.trimmed().split('\n');
        QVERIFY2(errores.last().startsWith("Simulación: "), vista.errores.constData());
        QVERIFY2(errores.last().endsWith("No se escribió nada."), vista.errores.constData());
        // With a fault there are two lines, the fault and the summary; without one, only the
        // summary.
        QCOMPARE(errores.size(), falla ? 2 : 1);

        const ResultadoCli real = CorrerCli(orden);
        QCOMPARE(vista.codigo, real.codigo);
        QCOMPARE(vista.codigo, falla ? 1 : 0);
        QCOMPARE(vista.salida, real.salida);
        QCOMPARE(real.salida.count('\n'), falla ? 0 : 10);
        // The two fault lines share their beginning and differ in what they say was kept, so each
        // is cut where that part starts and only the cause is compared.
        if (falla)
            QCOMPARE(errores.first().left(errores.first().indexOf("Simulación")),
                     real.errores.left(real.errores.indexOf("Quedaron")));
    }

    // cargas lists each load as cli.md has it; deshacer carga takes one back, prints nothing,
    // and refuses what it cannot do.
    void cargasYDeshacer()
    {
        AlmacenPrueba almacen(MotorPrueba());
        almacen.Conexion().IniciarGrupo();
        for (int i = 1; i <= 40; ++i)
            almacen.AgregarEmpleado(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), Curp(i));
        almacen.Conexion().ConfirmarGrupo();
        almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)"));
        const QString libro = almacen.Carpeta() + QStringLiteral("/Aportación 1.xlsx");
        QList<QVariantList> filas = FilasDe(QStringLiteral("voluntarias"));
        // A row for an unknown CURP brings the sheet to 41 data rows, of which 40 are loaded and 1
        // skipped, the figures the register must show below.
        filas << QVariantList{"NADIE", 5.0};
        CrearLibro(libro, {{QStringLiteral("Hoja uno"), filas}});
        const QString siri = almacen.Carpeta() + QStringLiteral("/siri.xlsx");
        CrearLibro(siri, {{QStringLiteral("Hoja1"), FilasDe(QStringLiteral("siri"))}});
        const QString antes = Tablas(almacen.Conexion());
        QCOMPARE(CorrerCli(
                     {"--base", almacen.Ruta(), "importar", "voluntarias", "--periodo", "1", libro})
                     .codigo,
                 0);
        QCOMPARE(CorrerCli({"--base", almacen.Ruta(), "importar", "siri", siri}).codigo, 0);

        ResultadoCli r = CorrerCli({"--base", almacen.Ruta(), "cargas"});
        QCOMPARE(r.codigo, 0);
        const QString quien = QString::fromUtf8(Sesion::QuienCli().toUtf8());
        const QStringList lineas = QString::fromUtf8(r.salida).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 2);
        const QString fecha = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");
        // The user's name is escaped because it may hold characters with a meaning in a pattern.
        // The tabs fix the place of each field, and in the siri line the period field is expected
        // to be empty.
        QVERIFY2(QRegularExpression(QStringLiteral("^1\t%1\t%2\tvoluntarias\t1\tAportación "
                                                   "1\\.xlsx\tHoja uno\t41\t40\t1\tcompleta$")
                                        .arg(fecha, QRegularExpression::escape(quien)))
                     .match(lineas[0])
                     .hasMatch(),
                 qPrintable(lineas[0]));
        QVERIFY2(QRegularExpression(QStringLiteral("^2\t%1\t%2\tsiri\t\tsiri\\.xlsx\tHoja1\t40\t40"
                                                   "\t0\tcompleta$")
                                        .arg(fecha, QRegularExpression::escape(quien)))
                     .match(lineas[1])
                     .hasMatch(),
                 qPrintable(lineas[1]));

        // Wrong usage touches nothing.
        for (const QStringList& mal :
             {QStringList{"deshacer", "carga"}, QStringList{"deshacer", "carga", "uno"},
              QStringList{"deshacer", "carga", "1", "2"}, QStringList{"cargas", "x"}})
            QCOMPARE(CorrerCli(QStringList{"--base", almacen.Ruta()} + mal).codigo, 2);
        r = CorrerCli({"--base", almacen.Ruta(), "deshacer", "carga", "7"});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.errores, QByteArray("No hay una carga con el número 7.\n"));

        // Both loads undone, the later first.
        r = CorrerCli({"--base", almacen.Ruta(), "deshacer", "carga", "2"});
        QVERIFY2(r.codigo == 0, r.errores.constData());
        QVERIFY(r.salida.isEmpty());
        QVERIFY(r.errores.isEmpty());
        r = CorrerCli({"--base", almacen.Ruta(), "deshacer", "carga", "1"});
        QCOMPARE(r.codigo, 0);
        // With both loads taken back, the three tables must read exactly as before the first one,
        // including the employee data that the siri load had changed.
        QCOMPARE(Tablas(almacen.Conexion()), antes);
        r = CorrerCli({"--base", almacen.Ruta(), "deshacer", "carga", "1"});
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.errores.contains("ya se deshizo"), r.errores.constData());
        r = CorrerCli({"--base", almacen.Ruta(), "cargas"});
        // Undoing does not delete the records: both loads remain in the list, now marked as
        // undone.
        QCOMPARE(r.salida.count("\tdeshecha\n"), 2);
    }

    // Four loads into four periods at once, each in its own program: they take turns between
    // their groups, and all of them finish. Each loaded period then gives the file a lone
    // load gives.
    void cuatroImportacionesALaVez()
    {
        AlmacenPrueba almacen(MotorPrueba());
        AgregarEmpleados(almacen);
        almacen.LlenarEncabezado();
        constexpr int kCargas = 4;
        qint64 periodos[kCargas];
        for (qint64& p : periodos)
            p = NuevoPeriodo(almacen);
        const QString libro = almacen.Carpeta() + QStringLiteral("/libro.xlsx");
        const Filas cargables = CrearLibroGrande(libro, 20000);
        QVERIFY(!cargables.isEmpty());

        QProcess procesos[kCargas];
        // All four processes are started before any is waited for, so that they really compete for
        // the store.
        for (int i = 0; i < kCargas; ++i) {
            procesos[i].setStandardOutputFile(QProcess::nullDevice());
            procesos[i].start(Programa(), Importar(almacen.Ruta(), periodos[i], libro));
        }
        for (int i = 0; i < kCargas; ++i) {
            QVERIFY(procesos[i].waitForFinished(600000));
            QCOMPARE(procesos[i].exitStatus(), QProcess::NormalExit);
            QVERIFY2(procesos[i].exitCode() == 0, procesos[i].readAllStandardError().constData());
            // Each period must hold all 15584 rows in book order, so taking turns may neither lose
            // rows nor mix those of one load into another.
            QVERIFY(Guardadas(almacen.Conexion(), periodos[i]) == cargables);
        }

        // The same employees and book loaded alone into a file.
        AlmacenPrueba solo;
        AgregarEmpleados(solo);
        solo.LlenarEncabezado();
        const qint64 periodoSolo = NuevoPeriodo(solo);
        QCOMPARE(CorrerCli(Importar(solo.Ruta(), periodoSolo, libro)).codigo, 0);
        const QByteArray esperado =
            Exportar(solo.Ruta(), periodoSolo, solo.Carpeta() + QStringLiteral("/solo.txt"));
        // Exportar() returns empty bytes when it fails, and two failures would compare as equal.
        // Checking the beginning first makes sure that there is a real file to compare with.
        QVERIFY(esperado.startsWith("01098206"));
        for (qint64 periodo : periodos)
            QCOMPARE(Exportar(almacen.Ruta(), periodo,
                              almacen.Carpeta() + QStringLiteral("/%1.txt").arg(periodo)),
                     esperado);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The class is declared in this
// source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TstCliImportacion)
#include "tst_cliimportacion.moc"
