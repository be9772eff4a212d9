/*
 * Builds small stores through AlmacenPrueba and compares what the data layer, the SQL engine and
 * the file system report about them with fixed expectations. The engine is global test data:
 * FilasMotores supplies the rows, init fetches the current one, and each test that needs a store
 * makes its own, so no test depends on rows left by another. The _data slots hold the expected
 * values and the slot of the same name without that suffix runs once per row. Tests bound to
 * SQLite begin with SOLO_ARCHIVO, which leaves the slot on PostgreSQL before a store or a folder
 * is made.
 */
#include "AlmacenPrueba.h"

#include "almacen/GrupoEscritura.h"
#include "almacen/MemoriaSqlite.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/ErrorOperacion.h"
#include "datos/TTable.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace
{

// The columns of a table or view as the data layer names them.
QStringList Columnas(TConexion& conexion, const QString& tabla)
{
    QStringList nombres;
    // Names keep the order in which Estructura returns them; tablasConSusCampos relies on it
    // because it compares the joined list as one string.
    for (const TConexion::Columna& c : conexion.Estructura(tabla))
        nombres << c.nombre;
    return nombres;
}

// Tests of the file itself: its query plans and its rights on disk.
#define SOLO_ARCHIVO()                                                                             \
    do {                                                                                           \
        if (MotorPrueba() == QLatin1String(kPostgres))                                             \
            QSKIP("Sólo el archivo: el servidor tiene sus propios planes y permisos");             \
    } while (0)

// Returns the steps of SQLite's plan, one per line, without running the statement itself, so even
// the DELETE row removes nothing. A failed query gives the word "error", which contains no index
// name, so the caller's first comparison fails and prints it.
QString Plan(TConexion& conexion, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(conexion.Base());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    // One value is bound for each ? of the statement; Qt's SQLite driver refuses to execute when
    // the two counts differ.
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) return QStringLiteral("error");
    QStringList pasos;
    while (q.next())
        pasos << q.value(3).toString();
    return pasos.join(QLatin1Char('\n'));
}

} // namespace

class TstAlmacen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows added here are global: QtTest repeats each test slot, with all of its own rows, for
    // each engine.
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        // init runs before each row of each test, so the engine is looked at before the test body
        // builds anything.
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    // Each row gives a table and its columns joined by commas, in table order. Adding, renaming or
    // moving a column in the schema means changing the string here as well.
    void tablasConSusCampos_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("campos");
        QTest::newRow("Empleados")
            << "Empleados"
            << "IdEmpleado,NumEmp,Nombres,Apaterno,Amaterno,Rfc,Curp,Curp_2,NSS,Cve_ramo,"
               "Cve_Pagaduria,Fecha_nac,Entidad_Nac,Sexo,EdoCivil,Domicilio,Colonia,Poblacion,"
               "CodPos,Entidad,Nombramiento,RegAfore,FechaIngreso,FechaCot,CredFov,DiasCot,"
               "DiasInc,DiasAus,SueldoBasCot,SueldoRCV,SueldoViv,AhorroSol,ImpAhoSol,Elegido,"
               "FechaBaja,MotivoBaja";
        QTest::newRow("Bimestres") << "Bimestres"
                                   << "IdBimestre,Anio,Bimestre,Fecha_elab,Observaciones";
        QTest::newRow("BimestresExt") << "BimestresExt"
                                      << "IdBimestre,Anio,Bimestre,Fecha_elab,Observaciones";
        QTest::newRow("EmpleadosBim") << "EmpleadosBim"
                                      << "IdBimestre,NumEmp,Ahorro_ST,CURP";
        QTest::newRow("EmpleadosBimExt")
            << "EmpleadosBimExt"
            << "IdBimestre,NumEmp,DiasCot,DiasInc,DiasAus,SueldoBas,PagosFijos,AhorroSol,"
               "ImporteSol,Vivienda";
        QTest::newRow("encabezado")
            << "encabezado"
            << "TipoEnOr,ClaveEntOr,TipoEntDes,ClaveEntDes,RFCDep,IdCenPagSAR,NomDep,ClaveRamo,"
               "TelDep,ColoniaDep,MunicipioDep,ClavePag,CodPos,Entidad,CalleDep,Cve_entidad,"
               "TipoPago";
        QTest::newRow("Usuarios") << "Usuarios"
                                  << "ide,Usuario,pass,Rol";
    }

    void tablasConSusCampos()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, campos);
        AlmacenPrueba almacen(MotorPrueba());
        // Comparing the joined names catches a missing, extra, misspelt or displaced column in a
        // single step.
        QCOMPARE(Columnas(almacen.Conexion(), tabla).join(QLatin1Char(',')), campos);
        if (!almacen.EsPostgres()) return;
        // The server's own table has the same columns, in lower case, and the rowid key
        // that a table without an identity gets there.
        QSqlQuery q(almacen.Conexion().Base());
        // PostgreSQL folds unquoted names to lower case and information_schema holds them folded,
        // hence toLower on the table name. Without the ORDER BY the server may return the columns
        // in any order and the joined comparison would mean nothing.
        QVERIFY(q.exec(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                      "WHERE table_name = '") +
                       tabla.toLower() +
                       QStringLiteral("' AND column_name <> 'rowid' ORDER BY "
                                      "ordinal_position")));
        QStringList servidor;
        while (q.next())
            servidor << q.value(0).toString();
        QCOMPARE(servidor.join(QLatin1Char(',')), campos.toLower());
    }

    // Runs on a store straight after creation: encabezado must already have its single row, which
    // other code can then edit instead of insert, and the data tables must have none.
    void unaFilaDeEncabezadoYNadaMas()
    {
        AlmacenPrueba almacen(MotorPrueba());
        QCOMPARE(almacen.Valor(QStringLiteral("SELECT COUNT(*) FROM encabezado")).toInt(), 1);
        // Table names cannot be bound as parameters, so they are joined into the text; they come
        // from this fixed list.
        for (const char* tabla : {"Empleados", "Bimestres", "BimestresExt", "EmpleadosBim",
                                  "EmpleadosBimExt", "Usuarios"})
            QCOMPARE(almacen.Valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla))
                         .toInt(),
                     0);
    }

    // How the data layer reads each kind of column decides how windows show and save it.
    void tiposDeCampo_data()
    {
        // The expected kind travels as an int, so the enum values are converted here and again in
        // tiposDeCampo before they are compared.
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("soloLectura");
        // Among these rows the identity is the one column expected to be read-only.
        QTest::newRow("identidad") << "Empleados"
                                   << "IdEmpleado" << int(TDefCampo::Entero) << true;
        QTest::newRow("texto") << "Empleados"
                               << "NumEmp" << int(TDefCampo::Texto) << false;
        QTest::newRow("fecha") << "Empleados"
                               << "Fecha_nac" << int(TDefCampo::Fecha) << false;
        QTest::newRow("entero") << "Empleados"
                                << "Entidad_Nac" << int(TDefCampo::Entero) << false;
        QTest::newRow("importe") << "Empleados"
                                 << "SueldoBasCot" << int(TDefCampo::Real) << false;
        QTest::newRow("sí/no") << "Empleados"
                               << "Elegido" << int(TDefCampo::Logico) << false;
        QTest::newRow("año") << "Bimestres"
                             << "Anio" << int(TDefCampo::Entero) << false;
        QTest::newRow("byte") << "Bimestres"
                              << "Bimestre" << int(TDefCampo::Entero) << false;
        QTest::newRow("fecha y hora") << "Bimestres"
                                      << "Fecha_elab" << int(TDefCampo::Fecha) << false;
        QTest::newRow("importe del periodo") << "EmpleadosBim"
                                             << "Ahorro_ST" << int(TDefCampo::Real) << false;
        // DiasCot also exists in Empleados, so the table name matters here: in EmpleadosBimExt the
        // expected kind is text, although the column counts days.
        QTest::newRow("días como texto") << "EmpleadosBimExt"
                                         << "DiasCot" << int(TDefCampo::Texto) << false;
    }

    void tiposDeCampo()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        QFETCH(bool, soloLectura);
        AlmacenPrueba almacen(MotorPrueba());
        // The new store has no employees or periods, so for those tables the field definition has
        // to be available from an open data set without a current row.
        TTable t(&almacen.Conexion(), tabla);
        t.Open();
        const TDefCampo def = t.FieldByName(campo).Def();
        QCOMPARE(int(def.tipo), tipo);
        QCOMPARE(def.soloLectura, soloLectura);
    }

    void busquedasSinDistinguirMayusculas_data()
    {
        QTest::addColumn<QString>("insercion");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("buscado");
        // arg fills %1 with the column name and leaves the ? for the value, so the same two
        // templates serve the three Empleados rows.
        const QString empleado = QStringLiteral("INSERT INTO Empleados (%1) VALUES (?)");
        const QString buscar = QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE %1 = ?");
        QTest::newRow("Curp") << empleado.arg("Curp") << buscar.arg("Curp") << "ROMA650101MDFBRN01"
                              << "roma650101mdfbrn01";
        // This row stores lower case and searches in upper case, the reverse of the others, so
        // folding just one side of the comparison would not pass.
        QTest::newRow("Curp_2") << empleado.arg("Curp_2") << buscar.arg("Curp_2")
                                << "roma650101mdfbrn01"
                                << "ROMA650101MDFBRN01";
        QTest::newRow("NumEmp") << empleado.arg("NumEmp") << buscar.arg("NumEmp") << "00000A1001"
                                << "00000a1001";
        QTest::newRow("Usuario") << "INSERT INTO Usuarios (Usuario) VALUES (?)"
                                 << "SELECT COUNT(*) FROM Usuarios WHERE Usuario = ?"
                                 << "Admin"
                                 << "ADMIN";
        QTest::newRow("NumEmp de un periodo")
            << "INSERT INTO EmpleadosBim (NumEmp) VALUES (?)"
            << "SELECT COUNT(*) FROM EmpleadosBim WHERE NumEmp = ?"
            << "00000A1001"
            << "00000a1001";
    }

    void busquedasSinDistinguirMayusculas()
    {
        QFETCH(QString, insercion);
        QFETCH(QString, consulta);
        QFETCH(QString, guardado);
        QFETCH(QString, buscado);
        AlmacenPrueba almacen(MotorPrueba());
        almacen.Ejecutar(insercion, {guardado});
        // One row is stored and searched in the other case, so the count must be 1. The same value
        // with an X appended must give 0, which rules out a comparison by prefix or one that
        // matches anything.
        QCOMPARE(almacen.Valor(consulta, {buscado}).toInt(), 1);
        QCOMPARE(almacen.Valor(consulta, {QString(guardado + QStringLiteral("X"))}).toInt(), 0);
    }

    void busquedasPorIndice_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QStringList>("contiene");
        const QVariantList curp{QStringLiteral("ROMA650101MDFBRN01")};
        // The space after Empleados_Curp matters: contains looks for plain text, and without it a
        // plan that used Empleados_Curp_2 would also match.
        QTest::newRow("Curp") << "SELECT IdEmpleado FROM Empleados WHERE Curp = ?" << curp
                              << QStringList{"Empleados_Curp "};
        QTest::newRow("Curp_2") << "SELECT IdEmpleado FROM Empleados WHERE Curp_2 = ?" << curp
                                << QStringList{"Empleados_Curp_2"};
        QTest::newRow("NumEmp") << "SELECT * FROM Empleados WHERE NumEmp = ?"
                                << QVariantList{QStringLiteral("0000001001")}
                                << QStringList{"Empleados_NumEmp"};
        QTest::newRow("Usuario") << "SELECT ide, pass FROM Usuarios WHERE Usuario = ?"
                                 << QVariantList{QStringLiteral("admin")}
                                 << QStringList{"Usuarios_Usuario"};
        QTest::newRow("EmpleadosBim por periodo")
            << "SELECT * FROM EmpleadosBim WHERE IdBimestre = ?" << QVariantList{3}
            << QStringList{"EmpleadosBim_IdBimestre"};
        QTest::newRow("EmpleadosBimExt por periodo")
            << "SELECT * FROM EmpleadosBimExt WHERE IdBimestre = ?" << QVariantList{3}
            << QStringList{"EmpleadosBimExt_IdBimestre"};
        QTest::newRow("borrar los importes de un periodo")
            << "DELETE FROM EmpleadosBim WHERE IdBimestre = ?" << QVariantList{3}
            << QStringList{"EmpleadosBim_IdBimestre"};
        // The statement has two ?, so the CURP is passed twice. SQLite names this strategy
        // MULTI-INDEX OR and lists one search for each side, so both index names must appear.
        QTest::newRow("Curp o Curp_2")
            << "SELECT IdEmpleado FROM Empleados WHERE Curp = ? OR Curp_2 = ?" << (curp + curp)
            << QStringList{"MULTI-INDEX OR", "Empleados_Curp ", "Empleados_Curp_2"};
    }

    void busquedasPorIndice()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, valores);
        QFETCH(QStringList, contiene);
        SOLO_ARCHIVO();
        // The skip stands before this line so that PostgreSQL does not build a store for a test
        // that cannot apply to it.
        AlmacenPrueba almacen(MotorPrueba());
        almacen.Conexion().IniciarGrupo();
        // Employee numbers run from 0000001000 to 0000001499, padded to ten digits. The period is
        // i % 7, so the rows spread over periods 0 to 6 and period 3, the one searched, gets 71 of
        // the 500.
        for (int i = 0; i < 500; ++i) {
            const QString n = QStringLiteral("%1").arg(1000 + i, 10, 10, QLatin1Char('0'));
            almacen.AgregarEmpleado(n, QStringLiteral("CURP") + n, QStringLiteral("ALT") + n);
            almacen.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp) "
                                            "VALUES (?, ?)"),
                             {i % 7, n});
            almacen.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp) "
                                            "VALUES (?, ?)"),
                             {i % 7, n});
        }
        almacen.Conexion().ConfirmarGrupo();
        // The plan is asked for after the group is confirmed. The searched CURP need not exist
        // among the rows, since the statement is explained and not run.
        const QString plan = Plan(almacen.Conexion(), sql, valores);
        for (const QString& c : contiene)
            QVERIFY2(plan.contains(c), qPrintable(plan));
        // SCAN is SQLite's word for walking a whole table or index; a single one in the plan means
        // that some part of the search is not narrowed by a key.
        QVERIFY2(!plan.contains(QLatin1String("SCAN")), qPrintable(plan));
        // Every branch of an OR must itself be served by an index.
        QCOMPARE(plan.count(QLatin1String("USING INDEX")) +
                     plan.count(QLatin1String("USING COVERING INDEX")),
                 qsizetype(sql.count(QLatin1Char('?'))));
    }

    // The view is read after the employee has been inserted and then updated, so it has to reflect
    // the table as it is now and not as it was when the row was added.
    void vistaSiriMuestraLasFilasActuales()
    {
        AlmacenPrueba almacen(MotorPrueba());
        const QStringList columnas = Columnas(almacen.Conexion(), QStringLiteral("siri"));
        // Only presence is tested, not order, so the view may have further columns. The column
        // name is the failure text.
        for (const char* c : {"Rfc", "Curp", "NSS", "Apaterno", "Amaterno", "Nombres", "Fecha_nac",
                              "Sexo", "FechaIngreso", "FechaBaja", "MotivoBaja", "Elegido"})
            QVERIFY2(columnas.contains(QLatin1String(c)), c);
        const qlonglong id =
            almacen.AgregarEmpleado(QStringLiteral("0000000001"), QStringLiteral("CURP1"));
        almacen.Ejecutar(QStringLiteral("UPDATE Empleados SET Elegido = 1, FechaBaja = "
                                        "'2024-03-15', MotivoBaja = 2 WHERE IdEmpleado = ?"),
                         {id});
        QSqlQuery q(almacen.Conexion().Base());
        QVERIFY(q.exec(QStringLiteral("SELECT Curp, FechaBaja, MotivoBaja FROM siri WHERE "
                                      "Elegido <> 0")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("CURP1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("2024-03-15"));
        QCOMPARE(q.value(2).toInt(), 2);
        // A single employee is marked, so a second row would mean that the view repeats employees.
        QVERIFY(!q.next());
    }

    // Calls Crear on a path that already holds a store. It must throw ErrorOperacion, and the
    // count of 1 afterwards shows that the refusal came before the existing data was touched.
    void crearNoSobrescribe()
    {
        AlmacenPrueba almacen(MotorPrueba());
        almacen.AgregarEmpleado(QStringLiteral("0000000001"), QStringLiteral("CURP1"));
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, Almacen::Crear(almacen.Ruta()));
        QCOMPARE(almacen.Valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt(), 1);
    }

    // A new store holds personal data and password hashes: its owner's alone, or its owner's
    // and its group's in a folder whose setgid bit is set (the installed store's folder),
    // whatever the umask; SQLite gives -wal and -shm the store's own rights.
    void permisosDeUnaBaseNueva_data()
    {
        QTest::addColumn<int>("carpeta");
        QTest::addColumn<int>("mascara");
        QTest::addColumn<int>("permisos");
        // The values are octal. A file asked for with 0666 under mask 022 would end as 0644, so
        // the expected 0600 cannot come from the mask alone.
        QTest::newRow("carpeta 0755") << 0755 << 022 << 0600;
        QTest::newRow("carpeta 0755, máscara 000") << 0755 << 0 << 0600;
        QTest::newRow("carpeta del grupo sin setgid 0775") << 0775 << 002 << 0600;
        QTest::newRow("carpeta setgid 2775") << 02775 << 022 << 0660;
        // Mask 077 would cut 0660 down to 0600, so this row shows that the group keeps its access
        // even under the strictest usual mask.
        QTest::newRow("carpeta setgid 2770, máscara 077") << 02770 << 077 << 0660;
    }

    void permisosDeUnaBaseNueva()
    {
        QFETCH(int, carpeta);
        QFETCH(int, mascara);
        QFETCH(int, permisos);
        SOLO_ARCHIVO();
        QTemporaryDir dir;
        // chmod is not subject to the umask, so the folder gets exactly the rights of the row;
        // QTemporaryDir makes it for its owner alone.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(carpeta)) == 0);
        // The umask belongs to the whole process. The former value comes back right after Crear,
        // so opening the store below already runs under it.
        const mode_t antes = ::umask(mode_t(mascara));
        const QString ruta = dir.filePath(QStringLiteral("valtiner.db"));
        Almacen::Crear(ruta);
        ::umask(antes);
        TConexion c(QStringLiteral("permisos"));
        Almacen::Abrir(c, ruta);
        // SQLite makes -wal and -shm when a store in WAL mode is used, so there must be some
        // access before their rights can be read.
        c.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2024, 1)"));
        // The connection has to stay open during this loop: when the last one closes, SQLite
        // normally removes -wal and -shm, and stat would fail.
        for (const QString& archivo : QStringList{ruta, ruta + "-wal", ruta + "-shm"}) {
            struct stat st;
            QVERIFY2(::stat(QFile::encodeName(archivo).constData(), &st) == 0, qPrintable(archivo));
            // st_mode also holds the file type; the mask 07777 drops it and keeps the permission
            // bits, so 0100600 becomes 0600.
            QCOMPARE(int(st.st_mode & 07777), permisos);
        }
        QVERIFY(Almacen::AvisoPermisos(c).isEmpty());
    }

    // A store that other users may read is opened all the same, with a sentence that says so
    // and how to tighten it; its rights are left as they were.
    void avisoDePermisos_data()
    {
        QTest::addColumn<int>("carpeta");
        QTest::addColumn<int>("permisos");
        QTest::addColumn<QString>("aviso"); // {R} is the store's path; empty: no warning
        // arg fills %1 and %2 here, while {R} stays in the text until avisoDePermisos knows the
        // temporary path. It stands twice, in the sentence and in the command.
        const QString leer = "Otros usuarios del equipo pueden leer la base de datos {R} "
                             "(permisos %1); para impedirlo: chmod %2 {R}";
        QTest::newRow("0600") << 0755 << 0600 << "";
        QTest::newRow("0644") << 0755 << 0644 << leer.arg("0644", "600");
        QTest::newRow("0640") << 0755 << 0640 << leer.arg("0640", "600");
        // The group may write here, so the sentence says read and change; the 0644 and 0640 rows
        // give read access alone and use the shorter one.
        QTest::newRow("0660 fuera de una carpeta setgid")
            << 0775 << 0660
            << "Otros usuarios del equipo pueden leer y cambiar la base de datos {R} (permisos "
               "0660); para impedirlo: chmod 600 {R}";
        QTest::newRow("0660 en una carpeta setgid") << 02775 << 0660 << "";
        // In a setgid folder the group's 6 is accepted and what is left is the 4 for others, so
        // the advice is 660 and not 600.
        QTest::newRow("0664 en una carpeta setgid") << 02775 << 0664 << leer.arg("0664", "660");
    }

    void avisoDePermisos()
    {
        QFETCH(int, carpeta);
        QFETCH(int, permisos);
        QFETCH(QString, aviso);
        SOLO_ARCHIVO();
        QTemporaryDir dir;
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(carpeta)) == 0);
        const QString ruta = dir.filePath(QStringLiteral("valtiner.db"));
        Almacen::Crear(ruta);
        // Crear chooses the rights by itself, so the ones under test are set afterwards and before
        // opening.
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), mode_t(permisos)) == 0);
        TConexion c(QStringLiteral("aviso"));
        Almacen::Abrir(c, ruta);
        // replace changes the string it is called on, hence the copy. For rows with an empty aviso
        // it does nothing and the warning must be empty too.
        QCOMPARE(Almacen::AvisoPermisos(c), QString(aviso).replace("{R}", ruta));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(ruta).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), permisos);
    }

    // A store that fits the mapped window is read through the map; a larger one through the
    // file, so that its pages stay out of the program's memory. The page cache is the same.
    void memoriaSegunElTamano_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("mmap");
        QTest::newRow("vacia") << qint64(0) << MemoriaSqlite::kVentana;
        // The limit belongs to the window: a store of exactly kVentana bytes is still mapped, and
        // one byte more turns the map off.
        QTest::newRow("justa") << MemoriaSqlite::kVentana << MemoriaSqlite::kVentana;
        QTest::newRow("un byte mas") << MemoriaSqlite::kVentana + 1 << qint64(0);
        // 860 << 20 is 860 MiB, or 901,775,360 bytes. The cast to qint64 is needed because QtTest
        // wants the type declared for the column.
        QTest::newRow("dos millones de empleados") << (qint64(860) << 20) << qint64(0);
    }
    void memoriaSegunElTamano()
    {
        SOLO_ARCHIVO();
        QFETCH(qint64, bytes);
        QFETCH(qint64, mmap);
        // The choice is computed from a size alone, so this test needs no store and can try sizes
        // that would be slow to write.
        const MemoriaSqlite m = MemoriaSqlite::ParaTamano(bytes);
        QCOMPARE(m.mmap, mmap);
        QCOMPARE(m.cacheKib, MemoriaSqlite::kCacheKib);
    }

    // What the opening sets, on a small store and on one past the window.
    void memoriaAlAbrir()
    {
        SOLO_ARCHIVO();
        AlmacenPrueba almacen(MotorPrueba());
        const auto pragma = [](TConexion& c, const char* nombre) {
            return c.Valor(QStringLiteral("PRAGMA ") + QLatin1String(nombre)).toLongLong();
        };
        QCOMPARE(pragma(almacen.Conexion(), "mmap_size"), MemoriaSqlite::kVentana);
        // A negative cache_size tells SQLite that the figure is in KiB; a positive one would be a
        // number of pages.
        QCOMPARE(pragma(almacen.Conexion(), "cache_size"), -MemoriaSqlite::kCacheKib);
        {
            GrupoEscritura grupo(almacen.Conexion());
            // Five rows of 60,000,000 zero bytes add about 300 MB, which takes the file past the
            // window.
            for (int i = 0; i < 5; ++i)
                almacen.Ejecutar(QStringLiteral("INSERT INTO Empleados (NumEmp, Curp, Domicilio) "
                                                "VALUES (?, ?, zeroblob(60000000))"),
                                 {QString::number(i), QStringLiteral("CURP%1").arg(i)});
            grupo.Terminar();
        }
        // Committed pages may still be in the WAL. Waiting here lets them reach the main file, so
        // its size is the large one when the next connection opens.
        almacen.Conexion().EsperarPuntoControl();
        TConexion otra(QStringLiteral("tst-memoria-grande"));
        Almacen::Abrir(otra, almacen.Ruta());
        // Confirms the premise of the test: if the window grew beyond this size, the 0 expected
        // below would no longer apply and more rows would be needed.
        QVERIFY(QFileInfo(almacen.Ruta()).size() > MemoriaSqlite::kVentana);
        QCOMPARE(pragma(otra, "mmap_size"), qint64(0));
        QCOMPARE(pragma(otra, "cache_size"), -MemoriaSqlite::kCacheKib);
        // Identities start at 1 in the empty table and i at 0, so CURP3 is the fourth insert and
        // has IdEmpleado 4. The read also shows that the unmapped store answers correctly.
        QCOMPARE(otra.Valor(QStringLiteral("SELECT IdEmpleado FROM Empleados WHERE Curp = ?"),
                            {QStringLiteral("CURP3")})
                     .toInt(),
                 4);
        otra.Cerrar();
    }

    // A bulk load returns once its groups are committed; its pages reach the store file
    // afterwards, while the program's connection stays open, and closing waits for that.
    void cargaGrandeLlegaAlArchivoDespues()
    {
        SOLO_ARCHIVO();
        AlmacenPrueba almacen(MotorPrueba());
        TConexion& c = almacen.Conexion();
        const qint64 antes = QFileInfo(almacen.Ruta()).size();
        {
            GrupoEscritura grupo(c);
            for (int i = 0; i < 3000; ++i) {
                c.Ejecutar(QStringLiteral("INSERT INTO Empleados (NumEmp, Curp, Domicilio) "
                                          "VALUES (?, ?, ?)"),
                           {QString::number(i), QStringLiteral("CURP%1").arg(i),
                            QString(200, QLatin1Char('x'))});
                // Called once after each insert, with Terminar once after the last; the inner
                // scope ends the group before the wait that follows.
                grupo.Fila();
            }
            grupo.Terminar();
        }
        c.EsperarPuntoControl();
        // The 200 characters of Domicilio alone make 600,000 bytes over 3000 rows, a lower bound
        // that holds whatever the other columns and indexes add.
        QVERIFY(QFileInfo(almacen.Ruta()).size() > antes + 3000 * 200);
        // Nothing is left in the log for the next commit to copy.
        QSqlQuery q(c.Base());
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), q.value(2).toInt());
        QCOMPARE(almacen.Valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt(), 3000);
    }
};

// Makes a main with QCoreApplication, so no display is needed. The .moc file is included because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstAlmacen)
#include "tst_almacen.moc"
