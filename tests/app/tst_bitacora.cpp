/*
 * Makes changes through data sets, accounts, periods, selections, the load of a workbook and the
 * command line, then reads the log back and compares it entry by entry, in order. Entradas turns
 * each entry into one line of text, and its desde argument lets a test look just at what was added
 * since its last look. The user and role in Sesion are shared by the whole process: init sets them
 * before each row and cleanup resets them. Statements sent directly with Ejecutar prepare data and
 * are expected to leave no entry.
 */
#include "AlmacenPrueba.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/Seleccion.h"
#include "app/Almacen.h"
#include "app/Bitacora.h"
#include "app/Claves.h"
#include "app/CuentasUsuario.h"
#include "app/Periodos.h"
#include "app/Sesion.h"
#include "app/Versiones.h"
#include "bajas/Bajas.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "caminos/RevisionLayout.h"
#include "datos/TQuery.h"
#include "datos/TTable.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using Sesion::Rol;

// The audit log and the roles, as the core keeps and checks them: every kind of change, a
// password never written, each role's allowed and refused actions, valtiner-cli bitacora.
class TstBitacora : public QObject
{
    Q_OBJECT

private:
    // Shared by all the rows of the run: the workbook is written once and reused, while the output
    // file of roles is removed before each use.
    QTemporaryDir m_dir;

    // Every entry after the first desde, oldest first, as "Tabla|Fila|Campo|Antes|Despues".
    static QStringList Entradas(TConexion& c, int desde = 0)
    {
        // fecha and quien are left out so that the expected lists do not depend on the clock;
        // empleados and cli look at those two separately.
        QStringList e;
        Bitacora::Recorrer(c, {}, [&](const Bitacora::Entrada& x) {
            e << QStringList{x.tabla, x.fila, x.campo, x.antes, x.despues}.join('|');
        });
        // mid gives an empty list when desde equals the number of entries, so a test sees "nothing
        // new" as an empty result.
        return e.mid(desde);
    }
    static int Cuenta(TConexion& c) { return int(Entradas(c).size()); }

    // Every column of every entry, for a search of the whole log.
    static QString TodoElLog(TConexion& c)
    {
        // SELECT * includes columns that Entradas leaves out and any added later, so a secret
        // cannot hide in one of them. The line break after each value keeps neighbours from
        // running together.
        QSqlQuery q = c.Preparar("SELECT * FROM Bitacora");
        TConexion::Ejecutar(q);
        QString todo;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                todo += q.value(i).toString() + '\n';
        return todo;
    }

    QString Libro()
    {
        const QString ruta = m_dir.filePath("bajas.xlsx");
        // Three rows follow the heading. The CURPs beginning AAAA and BBBB match employees added
        // in marcas; the ZZZZ one belongs to no employee of these tests, so a load has to cope
        // with an unknown person.
        if (!QFile::exists(ruta))
            CrearLibro(ruta, {{"Bajas",
                               {{"CURP", "FECHA", "MOTIVO"},
                                {"AAAA800101HDFXXX01", QDate(2025, 12, 31), 3.0},
                                {"BBBB800101HDFXXX02", QDate(2025, 12, 31), 3.0},
                                {"ZZZZ000000HDFXXX00", QDate(2026, 1, 1), 1.0}}}});
        return ruta;
    }

    void Cargar(TConexion& c)
    {
        LibroExcel libro(Libro());
        // hoja is declared after libro and so is destroyed before it, which keeps the workbook
        // alive while its sheet is read.
        auto hoja = libro.AbrirHoja("Bajas");
        Bajas::Importar(c, *hoja, {});
    }

    // Writes a whole row change in one Post: Insert for a new row, Edit for the current one. Both
    // lists are read by the same index, so valores needs a value for each name in campos. The data
    // set must be open, and on the row to change when nueva is false.
    static void Guardar(TTable& t, const QStringList& campos, const QVariantList& valores,
                        bool nueva)
    {
        if (nueva)
            t.Insert();
        else
            t.Edit();
        for (int i = 0; i < campos.size(); ++i)
            t.FieldByName(campos[i]).SetValue(valores[i]);
        t.Post();
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        // A known name lets empleados compare quien, and the administrator role lets each test
        // prepare its data without being refused.
        Sesion::FijarQuien("ana");
        Sesion::FijarRol(Rol::Administrador);
    }
    // QtTest runs this after a failed row too, so a role lowered by roles does not reach the next
    // test.
    void cleanup()
    {
        Sesion::FijarQuien({});
        Sesion::FijarRol(Rol::Administrador);
    }

    // A store of the version before the log gets it, and its users the role of administrators.
    void pasoEnBaseAnterior()
    {
        // The 3 is the store version to build; the same number is given to Copias below to count
        // the copies kept of that version.
        AlmacenPrueba base(MotorPrueba(), 3);
        QVERIFY(!base.Conexion().TieneTabla("Bitacora"));
        base.Ejecutar("INSERT INTO Usuarios (Usuario, pass) VALUES ('ana', 'x'), ('luis', 'y')");
        TConexion otra("paso-bitacora");
        // The upgrade is a consequence of opening: nothing else is called between the old store
        // and the checks of the new version.
        Almacen::Abrir(otra, base.Ruta());
        QCOMPARE(Versiones::Version(otra), Versiones::Ultima());
        QCOMPARE(base.Copias(3), 1);
        QVERIFY(otra.TieneTabla("Bitacora"));
        // The upgrade gives roles to two users and yet the log starts empty: the step does not
        // record its own changes.
        QCOMPARE(otra.Valor("SELECT count(*) FROM Bitacora").toInt(), 0);
        QCOMPARE(otra.Valor("SELECT count(*) FROM Usuarios WHERE Rol = 'administrador'").toInt(),
                 2);
        // A user added afterwards without a role only reads.
        otra.Ejecutar("INSERT INTO Usuarios (Usuario) VALUES ('nuevo')");
        QCOMPARE(otra.Valor("SELECT Rol FROM Usuarios WHERE Usuario = 'nuevo'").toString(),
                 QString("consulta"));
        // Opened again: the step does not run twice.
        TConexion tercera("paso-bitacora-2");
        Almacen::Abrir(tercera, base.Ruta());
        // nuevo still has the role consulta. A second run of the step would make it an
        // administrator and the count would be 3 instead of 2, with a second copy as well.
        QCOMPARE(tercera.Valor("SELECT count(*) FROM Usuarios WHERE Rol = 'administrador'").toInt(),
                 2);
        QCOMPARE(base.Copias(3), 1);
    }

    void empleados()
    {
        AlmacenPrueba base(MotorPrueba());
        TConexion& c = base.Conexion();
        TTable t(&c, "Empleados");
        t.Open();
        // Three fields are given and three entries are expected: columns left empty in a new row
        // are not logged.
        Guardar(t, {"NumEmp", "Nombres", "SueldoBasCot"}, {"0000000007", "JUAN", 1234.5}, true);
        // The data set stays on the row after Post, so the identity given by the store can be read
        // from it.
        const QString id = t.FieldByName("IdEmpleado").AsString();
        QCOMPARE(Entradas(c), (QStringList{"Empleados|" + id + "|NumEmp||0000000007",
                                           "Empleados|" + id + "|Nombres||JUAN",
                                           "Empleados|" + id + "|SueldoBasCot||1234.5"}));
        // A value typed again as it was is no change.
        Guardar(t, {"Nombres", "Apaterno"}, {"JUAN", "PÉREZ"}, false);
        QCOMPARE(Entradas(c, 3), QStringList{"Empleados|" + id + "|Apaterno||PÉREZ"});
        // The value before is the store's, even when another workstation changed it.
        base.Ejecutar("UPDATE Empleados SET Nombres = 'JUANITO'");
        // The data set still holds JUAN from its own earlier save, while the store now says
        // JUANITO. The entry must show JUANITO as the value before, so it cannot be taken from the
        // data set's memory.
        Guardar(t, {"Nombres"}, {"JUAN JOSÉ"}, false);
        QCOMPARE(Entradas(c, 4), QStringList{"Empleados|" + id + "|Nombres|JUANITO|JUAN JOSÉ"});
        // The mark edited in a list is a change of its employee.
        TQuery q(&c);
        q.SetSQL("SELECT IdEmpleado, Elegido FROM Empleados");
        // Names the table, its key and the one field that may be edited. The key must be in the
        // SELECT, since it tells which employee the change belongs to.
        q.FijarActualizable("Empleados", "IdEmpleado", {"Elegido"});
        q.Open();
        q.Edit();
        q.FieldByName("Elegido").SetValue(true);
        q.Post();
        // The desde values are running totals: 3 entries from the insert, then one for each save,
        // so this mark is the sixth entry. A logical value is written as 0 or 1.
        QCOMPARE(Entradas(c, 5), QStringList{"Empleados|" + id + "|Elegido|0|1"});
        // The mark was changed through another data set, so t is read again before deleting.
        t.Refresh();
        t.Delete();
        // A deletion leaves one entry for each field that had a value, in table order and with an
        // empty value after, so the removed row can be rebuilt from the log. The key comes first.
        QCOMPARE(Entradas(c, 6), (QStringList{"Empleados|" + id + "|IdEmpleado|" + id + "|",
                                              "Empleados|" + id + "|NumEmp|0000000007|",
                                              "Empleados|" + id + "|Nombres|JUAN JOSÉ|",
                                              "Empleados|" + id + "|Apaterno|PÉREZ|",
                                              "Empleados|" + id + "|SueldoBasCot|1234.5|",
                                              "Empleados|" + id + "|Elegido|1|"}));
        // A failed QCOMPARE in here returns from the lambda and not from the test, so the
        // remaining entries are still visited.
        Bitacora::Recorrer(c, {}, [](const Bitacora::Entrada& e) {
            QCOMPARE(e.quien, QString("ana"));
            QVERIFY(QDateTime::fromString(e.fecha, "yyyy-MM-dd HH:mm:ss").isValid());
        });
    }

    // Added, password changed, role changed, removed: never a password or its hash.
    void usuariosSinClaves()
    {
        AlmacenPrueba base(MotorPrueba());
        TConexion& c = base.Conexion();
        const QString clave1 = "primera-clave-secreta", clave2 = "segunda-clave-secreta",
                      clave3 = "tercera-clave-secreta";
        const qint64 admin = CuentasUsuario::Agregar(c, "admin", clave1, Rol::Administrador);
        // No WHERE is needed because admin is the sole user at this point.
        const QString hash1 = base.Valor("SELECT pass FROM Usuarios").toString();
        TTable t(&c, "Usuarios");
        t.Open();
        // Through a data set the caller stores the hash, so the test makes it itself; Agregar and
        // FijarClave receive the password in clear.
        const QString hash2 = Claves::Cifrar(clave2);
        Guardar(t, {"Usuario", "pass", "Rol"}, {"pepe", hash2, "capturista"}, true);
        const QString pepe = t.FieldByName("ide").AsString();
        const QString hash3 = Claves::Cifrar(clave3);
        Guardar(t, {"pass"}, {hash3}, false);
        Guardar(t, {"Rol"}, {"consulta"}, false);
        CuentasUsuario::FijarClave(c, "admin", clave2);
        // FijarClave makes its own hash, so it has to be read from the store to be searched for
        // later.
        const QString hash4 =
            base.Valor("SELECT pass FROM Usuarios WHERE ide = ?", {admin}).toString();
        t.Refresh();
        // Moves to pepe before deleting; on admin's row the Delete would be refused, as
        // ultimoAdministrador shows.
        QVERIFY(t.Locate("Usuario", "pepe"));
        t.Delete();
        const QString a = QString::number(admin);
        // A password shows (oculta) on both sides even when the user is added or removed, where
        // other fields have one side empty. The 13 entries are 3 for admin, 3 for pepe, one for
        // each of the three changes, and 4 for the removal.
        QCOMPARE(Entradas(c), (QStringList{
                                  "Usuarios|" + a + "|Usuario||admin",
                                  "Usuarios|" + a + "|pass|(oculta)|(oculta)",
                                  "Usuarios|" + a + "|Rol||administrador",
                                  "Usuarios|" + pepe + "|Usuario||pepe",
                                  "Usuarios|" + pepe + "|pass|(oculta)|(oculta)",
                                  "Usuarios|" + pepe + "|Rol||capturista",
                                  "Usuarios|" + pepe + "|pass|(oculta)|(oculta)",
                                  "Usuarios|" + pepe + "|Rol|capturista|consulta",
                                  "Usuarios|" + a + "|pass|(oculta)|(oculta)",
                                  "Usuarios|" + pepe + "|ide|" + pepe + "|",
                                  "Usuarios|" + pepe + "|Usuario|pepe|",
                                  "Usuarios|" + pepe + "|pass|(oculta)|(oculta)",
                                  "Usuarios|" + pepe + "|Rol|consulta|",
                              }));
        // Looks for the passwords and for their hashes, in each column of the log, not just in the
        // entries about pass.
        const QString todo = TodoElLog(c);
        for (const QString& secreto : {clave1, clave2, clave3, hash1, hash2, hash3, hash4})
            QVERIFY2(!todo.contains(secreto), qPrintable(secreto));
        // Nor through the order that lists the log.
        int codigo = -1;
        const QByteArray salida = EjecutarCli({"--base", base.Ruta(), "bitacora"}, &codigo);
        QCOMPARE(codigo, 0);
        for (const QString& secreto : {clave1, clave2, clave3, hash1, hash2, hash3, hash4})
            QVERIFY(!salida.contains(secreto.toUtf8()));
    }

    // The last administrator who can sign in is neither removed nor demoted; an unknown role
    // is refused. Nothing of the refused change is kept.
    void ultimoAdministrador()
    {
        AlmacenPrueba base(MotorPrueba());
        TConexion& c = base.Conexion();
        CuentasUsuario::Agregar(c, "admin", "clave-de-admin", Rol::Administrador);
        TTable t(&c, "Usuarios");
        t.Open();
        // Counted after the administrator is added, since that already writes entries; the refused
        // attempts below must leave this number as it is.
        const int antes = Cuenta(c);
        t.Edit();
        t.FieldByName("Rol").SetValue("capturista");
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, t.Post());
        // The refused Post leaves the edit unfinished, so Cancel drops it before the next attempt
        // starts from the stored row.
        t.Cancel();
        t.Edit();
        // jefe is not a role. This attempt is refused both as an unknown name and as the loss of
        // the last administrator, so the exception alone does not tell which rule acted.
        t.FieldByName("Rol").SetValue("jefe");
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, t.Post());
        t.Cancel();
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, t.Delete());
        QCOMPARE(base.Valor("SELECT Rol FROM Usuarios").toString(), QString("administrador"));
        QCOMPARE(Cuenta(c), antes);
        // With a second administrator the first may go.
        CuentasUsuario::Agregar(c, "otra", "clave-de-otra", Rol::Administrador);
        // Reads the table again so that the data set knows the second user before the deletion.
        t.Refresh();
        t.Delete();
        QCOMPARE(base.Valor("SELECT count(*) FROM Usuarios").toInt(), 1);
    }

    void encabezadoYPeriodos()
    {
        AlmacenPrueba base(MotorPrueba());
        TConexion& c = base.Conexion();
        TTable e(&c, "encabezado");
        e.Open();
        // A new store already has its one encabezado row, so it is edited and not inserted.
        Guardar(e, {"NomDep"}, {"SECRETARÍA"}, false);
        // encabezado has no identity among its columns, so its entry carries the row number that
        // IdFila gives.
        const QString fila = QString::number(e.IdFila());
        // A null observation leaves no entry, so this period is expected to log just Anio and
        // Bimestre; the one added below with "tarde" logs a third.
        const qint64 id = Periodos::Agregar(c, "Bimestres", 2026, 3, QVariant());
        const QString b = QString::number(id);
        TTable t(&c, "Bimestres");
        t.Open();
        Guardar(t, {"Observaciones"}, {"cierre"}, false);
        // The two rows go in by direct SQL, so the log has nothing about them until EliminarFilas
        // writes a single entry with the count, 2 before and 0 after.
        base.Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp) VALUES (?, '1'), (?, '2')",
                      {id, id});
        Periodos::EliminarFilas(c, "EmpleadosBim", id);
        const QString p = QString::number(Periodos::Agregar(c, "BimestresExt", 2026, 1, "tarde"));
        QCOMPARE(Entradas(c),
                 (QStringList{
                     "encabezado|" + fila + "|NomDep||SECRETARÍA", "Bimestres|" + b + "|Anio||2026",
                     "Bimestres|" + b + "|Bimestre||3", "Bimestres|" + b + "|Observaciones||cierre",
                     "Bimestres|" + b + "|filas de EmpleadosBim|2|0",
                     "BimestresExt|" + p + "|Anio||2026", "BimestresExt|" + p + "|Bimestre||1",
                     "BimestresExt|" + p + "|Observaciones||tarde"}));
    }

    // One entry for each change of the marks, with how many changed.
    void marcas()
    {
        AlmacenPrueba base(MotorPrueba());
        TConexion& c = base.Conexion();
        base.AgregarEmpleado("1", "AAAA800101HDFXXX01");
        // This employee has ERRB800101HDFXXX09 as second CURP, which the list given to Curps uses
        // to find them.
        base.AgregarEmpleado("2", "BBBB800101HDFXXX02", "ERRB800101HDFXXX09");
        base.AgregarEmpleado("3", "CCCC800101HDFXXX03");
        base.Ejecutar("UPDATE Empleados SET Elegido = 1 WHERE NumEmp = '3'");
        const qint64 vol = Periodos::Agregar(c, "Bimestres", 2026, 1, QVariant());
        base.Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp) VALUES (?, '1')", {vol});
        // Adding the period above has already been logged, so the entries are compared from here
        // on.
        const int desde = Cuenta(c);
        Seleccion::Todos(c);
        Seleccion::Todos(c);
        Seleccion::Ninguno(c);
        Seleccion::Curps(c, {"ERRB800101HDFXXX09", "CCCC800101HDFXXX03", "NADIE"});
        // Employee 1 has a row in this period, so one mark is added to 011 and the result is 111.
        // Solidario adds to the marks and does not replace them, which the 3 counted by the next
        // Ninguno confirms.
        Seleccion::Solidario(c, vol);
        Seleccion::Ninguno(c);
        // Starts from 000. The workbook names employees 1 and 2 and an unknown CURP, so the entry
        // says 2 and the marks end as 110.
        Cargar(c);
        const QString v = QString::number(vol);
        QCOMPARE(Entradas(c, desde),
                 (QStringList{
                     "Empleados||Elegido (Todos)||2", "Empleados||Elegido (Todos)||0",
                     "Empleados||Elegido (Ninguno)||3", "Empleados||Elegido (lista de CURP)||2",
                     "Empleados||Elegido (Solidario, bimestre " + v + ")||1",
                     "Empleados||Elegido (Ninguno)||3", "Empleados||Elegido (carga de bajas)||2"}));
        QCOMPARE(base.Elegidos(), QString("110"));
    }

    // What each role may do, in the core, whatever a window lets through.
    void roles_data()
    {
        QTest::addColumn<int>("rol");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("permitida");
        // The administrator has no column because it may do everything here. Ten actions for three
        // roles give 30 rows, each named after its role and action so that a failure can be read
        // at once.
        const struct {
            const char* accion;
            bool capturista;
            bool consulta;
        } acciones[] = {
            {"empleado", true, false},     {"borrar empleado", true, false},
            {"usuario", false, false},     {"encabezado", false, false},
            {"periodo", true, false},      {"seleccion", true, false},
            {"carga", true, false},        {"archivo", true, false},
            {"borrar filas", true, false}, {"revision", true, true},
        };
        for (const auto& a : acciones) {
            QTest::addRow("administrador %s", a.accion)
                << int(Rol::Administrador) << a.accion << true;
            QTest::addRow("capturista %s", a.accion)
                << int(Rol::Capturista) << a.accion << a.capturista;
            QTest::addRow("consulta %s", a.accion) << int(Rol::Consulta) << a.accion << a.consulta;
        }
    }
    void roles()
    {
        QFETCH(int, rol);
        QFETCH(QString, accion);
        QFETCH(bool, permitida);
        AlmacenPrueba base(MotorPrueba());
        // All this preparation runs under the administrator role set by init; the role under test
        // is set after it, or the preparation itself would be refused.
        TConexion& c = base.Conexion();
        base.AgregarEmpleado("1", "AAAA800101HDFXXX01");
        CuentasUsuario::Agregar(c, "admin", "clave-de-admin", Rol::Administrador);
        const qint64 periodo = Periodos::Agregar(c, "Bimestres", 2026, 1, QVariant());
        base.Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp) VALUES (?, '1')", {periodo});
        // Puts the state into one string: employees, marks, users, periods, NomDep, period rows
        // and log entries. A renamed employee changes none of the other parts, so the log count is
        // what reveals it. coalesce is needed because one NULL joined with || makes the whole
        // result NULL.
        const auto suma = [&] {
            return base
                .Valor("SELECT (SELECT count(*) FROM Empleados) || '/' || (SELECT "
                       "sum(Elegido) FROM Empleados) || '/' || (SELECT count(*) FROM "
                       "Usuarios) || '/' || (SELECT count(*) FROM Bimestres) || '/' || "
                       "(SELECT coalesce(NomDep, '') FROM encabezado) || '/' || (SELECT "
                       "count(*) FROM EmpleadosBim) || '/' || (SELECT count(*) FROM "
                       "Bitacora)")
                .toString();
        };
        const QString antes = suma();
        Sesion::FijarRol(Rol(rol));
        const QString ruta = m_dir.filePath("bajas.txt");
        // The folder is shared by the rows, so a file left by an allowed row would make a later
        // refusal look like a failure.
        QFile::remove(ruta);
        auto hacer = [&] {
            if (accion == "empleado") {
                TTable t(&c, "Empleados");
                t.Open();
                Guardar(t, {"Nombres"}, {"OTRO"}, false);
            } else if (accion == "borrar empleado") {
                TTable t(&c, "Empleados");
                t.Open();
                t.Delete();
            } else if (accion == "usuario") {
                TTable t(&c, "Usuarios");
                t.Open();
                Guardar(t, {"Usuario"}, {"otro"}, true);
            } else if (accion == "encabezado") {
                TTable t(&c, "encabezado");
                t.Open();
                Guardar(t, {"NomDep"}, {"X"}, false);
            } else if (accion == "periodo") {
                Periodos::Agregar(c, "Bimestres", 2026, 2, QVariant());
            } else if (accion == "seleccion") {
                Seleccion::Todos(c);
            } else if (accion == "carga") {
                Cargar(c);
            } else if (accion == "archivo") {
                // The output is opened before CrearArchivo can refuse, and Cerrar is then not
                // reached. The final check therefore asks that an unfinished output leaves no file
                // behind.
                EscritorAnsi salida(ruta);
                Bajas::CrearArchivo(c, QDate(2026, 1, 31), salida);
                salida.Cerrar();
            } else if (accion == "borrar filas") {
                Periodos::EliminarFilas(c, "EmpleadosBim", periodo);
            } else {
                // This last branch takes any name the others did not, so an action added to
                // roles_data needs its own branch above or it would silently run the revision.
                Bajas::Revisar(c);
            }
        };
        if (permitida) {
            hacer();
            // An allowed action must leave a trace, in the state or as a file. The revision just
            // reads, so for it the absence of an exception is enough.
            if (accion != "revision") QVERIFY(suma() != antes || QFile::exists(ruta));
            return;
        }
        try {
            hacer();
            QFAIL("la acción no se negó");
        } catch (const ErrorOperacion& e) {
            // The start of the message is compared, with the role's name in it, because the core
            // throws ErrorOperacion for other reasons too and one of those must not count as a
            // refusal by role.
            QVERIFY2(
                e.Mensaje().startsWith(
                    QStringLiteral("Su rol (%1) no permite ").arg(Sesion::NombreRol(Rol(rol)))),
                qPrintable(e.Mensaje()));
        }
        // The state includes the number of log entries, so a refused action must not be logged
        // either.
        QCOMPARE(suma(), antes);
        QVERIFY(!QFile::exists(ruta));
    }

    // No data set of the program writes the log, whatever the role.
    void soloAgregar()
    {
        AlmacenPrueba base(MotorPrueba());
        TConexion& c = base.Conexion();
        Seleccion::Todos(c);
        TTable t(&c, "Bitacora");
        t.Open();
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, t.Edit());
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, t.Insert());
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, t.Delete());
        QCOMPARE(Cuenta(c), 1);
    }

    void cli()
    {
        AlmacenPrueba base(MotorPrueba());
        // Each order gets the store's path in front, and passwords are passed as standard input
        // rather than among the arguments.
        const QStringList bd{"--base", base.Ruta()};
        int codigo = -1;
        // The first user of a store is its administrator; the next one only reads.
        EjecutarCli(bd + QStringList{"usuario", "jefa"}, &codigo, nullptr, "clave-de-jefa\n");
        QCOMPARE(codigo, 0);
        EjecutarCli(bd + QStringList{"usuario", "pepe"}, &codigo, nullptr, "clave-de-pepe\n");
        QCOMPARE(base.Valor("SELECT Rol FROM Usuarios ORDER BY ide").toString(),
                 QString("administrador"));
        QCOMPARE(base.Valor("SELECT Rol FROM Usuarios WHERE Usuario = 'pepe'").toString(),
                 QString("consulta"));
        // The observation holds a real tab and a real line break. Both would split the
        // tab-separated listing, so the expected output shows them as a backslash and a letter.
        EjecutarCli(bd + QStringList{"periodo", "voluntarias", "--anio", "2026", "--bimestre", "2",
                                     "--observaciones", "uno\tdos\nya"},
                    &codigo);
        EjecutarCli(bd + QStringList{"elegir", "todos"}, &codigo);
        const QByteArray salida = EjecutarCli(bd + QStringList{"bitacora"}, &codigo);
        QCOMPARE(codigo, 0);
        // The output ends with a line break; skipping empty parts keeps that from counting as one
        // more line.
        const QStringList lineas = QString::fromUtf8(salida).split('\n', Qt::SkipEmptyParts);
        // Three entries for each of the two users, three for the period and one for the marks make
        // 10.
        QCOMPARE(lineas.size(), 10);
        // The orders are recorded under the name that QuienCli gives, not under the ana that init
        // sets for this process.
        const QString quien = Sesion::QuienCli();
        QStringList sinFecha;
        for (const QString& l : lineas) {
            // Empty parts are kept here, unlike in the split by lines, so an entry without fila or
            // antes still has its seven fields: date, user and the five that Entradas uses.
            const QStringList f = l.split('\t');
            QCOMPARE(f.size(), 7);
            QVERIFY(QDateTime::fromString(f[0], "yyyy-MM-dd HH:mm:ss").isValid());
            QCOMPARE(f[1], quien);
            sinFecha << f.mid(2).join('|');
        }
        QCOMPARE(sinFecha,
                 (QStringList{"Usuarios|1|Usuario||jefa", "Usuarios|1|pass|(oculta)|(oculta)",
                              "Usuarios|1|Rol||administrador", "Usuarios|2|Usuario||pepe",
                              "Usuarios|2|pass|(oculta)|(oculta)", "Usuarios|2|Rol||consulta",
                              "Bimestres|1|Anio||2026", "Bimestres|1|Bimestre||2",
                              "Bimestres|1|Observaciones||uno\\tdos\\nya",
                              "Empleados||Elegido (Todos)||0"}));
        // Changing a password is one more entry, without the password.
        EjecutarCli(bd + QStringList{"usuario", "pepe"}, &codigo, nullptr, "otra-clave-pepe\n");
        const QByteArray todo = EjecutarCli(bd + QStringList{"bitacora"}, &codigo);
        // Entries are listed oldest first, so the change just made has to be the last line.
        QVERIFY(todo.endsWith("\tUsuarios\t2\tpass\t(oculta)\t(oculta)\n"));
        QVERIFY(!todo.contains("otra-clave-pepe"));
        // From a day on; a day after today lists nothing.
        const QString hoy = QDate::currentDate().toString(Qt::ISODate);
        const QString manana = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        // All the entries were made today, so starting from today must give the same bytes as the
        // full listing: the day itself is included.
        QCOMPARE(EjecutarCli(bd + QStringList{"bitacora", "--desde", hoy}, &codigo), todo);
        // An empty listing is a normal result, with code 0; the code 2 below is for orders that
        // are badly written.
        QCOMPARE(EjecutarCli(bd + QStringList{"bitacora", "--desde", manana}, &codigo),
                 QByteArray());
        QCOMPARE(codigo, 0);
        QByteArray errores;
        // A date in another format is refused and the message names the expected one, so it is not
        // taken as "no entries".
        EjecutarCli(bd + QStringList{"bitacora", "--desde", "03/01/2027"}, &codigo, &errores);
        QCOMPARE(codigo, 2);
        QVERIFY(errores.contains("AAAA-MM-DD"));
        // Words left over after the order are an error as well, and are not ignored.
        EjecutarCli(bd + QStringList{"bitacora", "de", "más"}, &codigo);
        QCOMPARE(codigo, 2);
    }
};

// Needs no display, like the store tests; the .moc file holds the slot table that QtTest uses to
// find the tests.
QTEST_GUILESS_MAIN(TstBitacora)
#include "tst_bitacora.moc"
