/*
 * Runs the command-line program as a child process against stores it cannot use and against a full
 * disk, and checks how it fails. Both tests are data-driven: a row names a case and the start of
 * the expected message, the test body prepares that case in a temporary folder, runs one order and
 * examines exit code, error text and files. Sound stores come from AlmacenGrande, whose 2000
 * employees and period 1 the later counts rely on. Cases that need a mount run under unshare, and
 * exit code 77 from its shell script means the mount was refused, which skips the test instead of
 * failing it.
 */
#include "AlmacenPrueba.h"
#include "LibrosPrueba.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace
{

// The first six are wrong in the file itself or lack it; the last three start from a sound store
// and are made unusable afterwards by permissions, a mount or a lock.
enum class Estado {
    Falta,
    Vacio,
    AlAzar,
    OtroPrograma,
    Truncado,
    PaginaDanada,
    CarpetaSoloLectura,
    ArchivoSoloLectura,
    Bloqueado
};

// What is written on a disk with no room left.
enum class Escritura { Abrir, Cargar, Exportar, Copiar, Crear };

QString Programa()
{
    // VALTINER_CLI picks the binary to test; when unset or empty, the one beside the test
    // executable is used.
    const QString ruta = qEnvironmentVariable("VALTINER_CLI");
    return ruta.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/valtiner-cli")
                          : ruta;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that must
// tell them apart check existence separately.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check in here marks the test as failed but returns only from this helper, not from the
// test that called it.
void Escribir(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(datos), datos.size());
}

// Pads the number to 14 digits, so 1000 gives CURP00000000001000, 18 characters. Stores and
// workbooks both take their keys from here, which is what makes their rows match.
QString Curp(int i)
{
    return QStringLiteral("CURP%1").arg(i, 14, 10, QLatin1Char('0'));
}

// A store of this system with enough rows to span many pages, closed: 2000 employees, the
// header values and period 1, whose amounts are one per employee.
void AlmacenGrande(const QString& destino)
{
    AlmacenPrueba almacen;
    almacen.Conexion().IniciarGrupo();
    for (int i = 0; i < 2000; ++i)
        almacen.AgregarEmpleado(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), Curp(i));
    almacen.LlenarEncabezado();
    almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2024, 1)"));
    // Adds exactly one row per employee, 2000 in all, under IdBimestre 1. discoLleno subtracts
    // that 2000 to find how many rows a load added.
    almacen.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, "
                                    "CURP) SELECT 1, NumEmp, 10.5, Curp FROM Empleados"));
    almacen.Conexion().ConfirmarGrupo();
    // Closed before copying, because only the main file is copied and nothing may still be pending
    // in the connection.
    almacen.Conexion().Cerrar();
    // QFile::copy does not overwrite, so the destination must not exist yet.
    QVERIFY(QFile::copy(almacen.Ruta(), destino));
}

} // namespace

// Every kind of store that cannot be used: the order fails with exit 1 and a message of its
// own, and the file stays as it was, byte for byte.
class TstCliAlmacenDanado : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void almacenInservible_data()
    {
        // RUTA stands for the store's path; fin is how the line ends, when it matters.
        QTest::addColumn<Estado>("estado");
        // Compared with the start of the error text. Some rows stop at an opening parenthesis
        // because the detail that follows is not fixed here.
        QTest::addColumn<QString>("mensaje");
        // Compared with the end of the error text; an empty value matches any ending.
        QTest::addColumn<QString>("fin");
        const QString restaurar = QStringLiteral("Restaure una copia de respaldo de la base de "
                                                 "datos.\n");
        QTest::newRow("falta") << Estado::Falta << "No existe el archivo de la base de datos: RUTA"
                               << "";
        QTest::newRow("vacío") << Estado::Vacio << "El archivo de la base de datos está vacío: RUTA"
                               << "";
        QTest::newRow("bytes al azar")
            << Estado::AlAzar
            << "El archivo de la base de datos está dañado o no es una base de datos: RUTA"
            << "";
        QTest::newRow("de otro programa")
            << Estado::OtroPrograma << "El archivo no es una base de datos de Valtiner: RUTA"
            << "";
        QTest::newRow("truncado") << Estado::Truncado
                                  << "El archivo de la base de datos está dañado: RUTA ("
                                  << restaurar;
        // Found by the quick check of the store's structure when it opens.
        QTest::newRow("página sobrescrita")
            << Estado::PaginaDanada
            << "El archivo de la base de datos está dañado: RUTA (no pasó la revisión de su "
               "estructura: "
            << "valtiner-cli --base RUTA restaurar RESPALDO\n";
        QTest::newRow("carpeta de sólo lectura")
            << Estado::CarpetaSoloLectura
            << "La carpeta de la base de datos es de sólo lectura: RUTA"
            << "";
        QTest::newRow("archivo de sólo lectura")
            << Estado::ArchivoSoloLectura << "La base de datos es de sólo lectura: RUTA"
            << "";
        QTest::newRow("bloqueado por otra conexión")
            << Estado::Bloqueado << "La base de datos está bloqueada por otro programa ("
            << "";
    }

    void almacenInservible()
    {
        QFETCH(Estado, estado);
        QFETCH(QString, mensaje);
        QFETCH(QString, fin);
        QTemporaryDir dir;
        const QString carpeta = dir.filePath(QStringLiteral("datos"));
        QVERIFY(QDir().mkpath(carpeta));
        const QString ruta = carpeta + QStringLiteral("/valtiner.db");

        switch (estado) {
        case Estado::Falta:
            break;
        case Estado::Vacio:
            Escribir(ruta, {});
            break;
        case Estado::AlAzar: {
            // The fixed seed gives the same bytes on every run. fillRange counts 32-bit words,
            // hence 65536 / 4 = 16384 of them.
            QByteArray azar(64 * 1024, Qt::Uninitialized);
            QRandomGenerator semilla(15);
            semilla.fillRange(reinterpret_cast<quint32*>(azar.data()), azar.size() / 4);
            Escribir(ruta, azar);
            break;
        }
        case Estado::OtroPrograma: {
            {
                // A valid SQLite file with a foreign table, so it is the contents and not the
                // format that must be refused. The inner block destroys the handle and the query
                // before removeDatabase, which requires that nothing still uses the connection.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "otro");
                db.setDatabaseName(ruta);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE notas (texto TEXT)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO notas VALUES ('de otro programa')")));
                db.close();
            }
            QSqlDatabase::removeDatabase("otro");
            break;
        }
        case Estado::Truncado: {
            AlmacenGrande(ruta);
            const QByteArray entero = Leer(ruta);
            QVERIFY(entero.size() > 64 * 1024);
            // Keeps about half, rounded down to a multiple of 4096, SQLite's default page size:
            // 300000 bytes would give 150000, then 36 whole blocks, 147456 bytes. The cut thus
            // loses pages without splitting one of that size.
            Escribir(ruta, entero.left(entero.size() / 2 / 4096 * 4096));
            break;
        }
        case Estado::PaginaDanada:
            AlmacenGrande(ruta);
            // The text passed is the key AlmacenGrande gave employee 1000, so it has to stay
            // within its range of 0 to 1999 to be present in the store.
            DanarPaginas(ruta, Curp(1000).toLatin1());
            break;
        case Estado::CarpetaSoloLectura:
        case Estado::ArchivoSoloLectura:
        case Estado::Bloqueado:
            AlmacenGrande(ruta);
            break;
        }
        // Contents and folder listing are recorded before permissions change and before the
        // program runs. Hidden files are listed too, so anything left beside the store shows up.
        const QByteArray antes = Leer(ruta);
        const QStringList listaAntes = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);

        QString programa = Programa();
        // Marking every employee reads every page of the table.
        QStringList args = estado == Estado::PaginaDanada
                               ? QStringList{"--base", ruta, "elegir", "todos"}
                               : QStringList{"--base", ruta,   "periodo",    "voluntarias",
                                             "--anio", "2024", "--bimestre", "1"};
        // Declared at this level so that the lock outlives the block that takes it and is still
        // held while the child runs. It stays invalid in the other cases, which the cleanup tests.
        QSqlDatabase bloqueo;
        if (estado == Estado::CarpetaSoloLectura || estado == Estado::ArchivoSoloLectura) {
            const QString blanco = estado == Estado::CarpetaSoloLectura ? carpeta : ruta;
            if (geteuid() != 0) {
                // The folder keeps its execute bit, since without it the store inside could not be
                // reached at all and the failure would be a different one.
                QFile::setPermissions(blanco, estado == Estado::CarpetaSoloLectura
                                                  ? QFile::ReadOwner | QFile::ExeOwner
                                                  : QFile::ReadOwner);
            } else {
                // Root writes through any mode: the target is made read-only by a bind mount
                // in a mount namespace of the child alone.
                args.prepend(programa);
                // The word after the script becomes $0 and the target $1; after the shift, "$@" is
                // the program with its own arguments. exec replaces the shell, so the exit code
                // seen is the program's own, while 77 reports a refused mount.
                args = QStringList{"-m",
                                   "sh",
                                   "-c",
                                   "mount --bind -o ro \"$1\" \"$1\" || exit 77; shift; "
                                   "exec \"$@\"",
                                   "sh",
                                   blanco} +
                       args;
                programa = QStringLiteral("unshare");
            }
        }
        if (estado == Estado::Bloqueado) {
            bloqueo = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bloqueo");
            bloqueo.setDatabaseName(ruta);
            QVERIFY(bloqueo.open());
            // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first read or
            // write and leave the file free.
            QVERIFY(QSqlQuery(bloqueo).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }

        QProcess p;
        p.start(programa, args);
        QVERIFY(p.waitForFinished(60000));
        const QString errores = QString::fromUtf8(p.readAllStandardError());

        if (bloqueo.isValid()) {
            QSqlQuery(bloqueo).exec(QStringLiteral("ROLLBACK"));
            bloqueo.close();
            // The handle is emptied before removeDatabase for the same reason as the inner block
            // above: no copy of the connection may remain.
            bloqueo = QSqlDatabase();
            QSqlDatabase::removeDatabase("bloqueo");
        }
        // Write permission returns before the checks, as any of them may end the test early and
        // the temporary folder must still be removable.
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        // 77 counts as a refused mount only when the script ran; from the program itself it would
        // fail the check for exit 1.
        if (p.exitCode() == 77 && programa == QLatin1String("unshare"))
            QSKIP(qPrintable("no se permite montar en un espacio de nombres propio: " + errores));

        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        QVERIFY2(errores.startsWith(mensaje.replace(QStringLiteral("RUTA"), ruta)),
                 qPrintable(errores));
        QVERIFY2(errores.endsWith(QString(fin).replace(QStringLiteral("RUTA"), ruta)),
                 qPrintable(errores));
        // The single line break means the whole message fits on one line.
        QCOMPARE(errores.count(QLatin1Char('\n')), 1);
        QCOMPARE(Leer(ruta), antes);
        // Needed because Leer returns an empty array both for a missing file and for a newly
        // created empty one.
        if (estado == Estado::Falta) QVERIFY(!QFileInfo::exists(ruta));
        // While locked, the test's own connection is working on the file too, so the listing is
        // not compared in that case.
        if (estado != Estado::Bloqueado)
            QCOMPARE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), listaAntes);
    }

    // A disk with no room left, a small one mounted for the order alone: every kind of
    // writing says so, and a load keeps a sound store holding the rows it says stayed.
    void discoLleno_data()
    {
        // DISCO stands for the small disk's folder.
        QTest::addColumn<Escritura>("escritura");
        QTest::addColumn<int>("libre"); // KB left on the disk
        QTest::addColumn<QString>("mensaje");
        const QString base =
            QStringLiteral("No hay espacio suficiente en el disco para la base de datos");
        QTest::newRow("abrir la base")
            << Escritura::Abrir << 0 << base + QStringLiteral(": DISCO/valtiner.db (");
        // The 600 KB let the load begin and keep some rows but not finish; the final checks
        // require a count strictly between 0 and 20000.
        QTest::newRow("cargar un libro") << Escritura::Cargar << 600 << base + QStringLiteral(" (");
        QTest::newRow("escribir un archivo")
            << Escritura::Exportar << 0
            << "No se puede escribir el archivo DISCO/voluntarias.txt: no hay espacio suficiente "
               "en el disco\n";
        QTest::newRow("copiar la base") << Escritura::Copiar << 0 << base + QStringLiteral(" (");
        QTest::newRow("crear una base") << Escritura::Crear << 0 << base + QStringLiteral(" (");
    }

    void discoLleno()
    {
#ifndef Q_OS_LINUX
        QSKIP("Sólo en Linux: un disco chico se monta en un espacio de nombres propio");
#endif
        QFETCH(Escritura, escritura);
        QFETCH(int, libre);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        const QString disco = dir.filePath(QStringLiteral("disco"));
        // An ordinary folder outside the small disk. It holds the sources and receives the copy of
        // the result, since the mount is visible only inside the child's namespace.
        const QString fuera = dir.filePath(QStringLiteral("fuera"));
        QVERIFY(QDir().mkpath(disco) && QDir().mkpath(fuera));
        const QString almacen = fuera + QStringLiteral("/valtiner.db");
        AlmacenGrande(almacen);
        const QString libro = fuera + QStringLiteral("/libro.xlsx");
        QList<QVariantList> filas{{QStringLiteral("CURP"), QStringLiteral("Importe")}};
        // Keys repeat every 2000 rows, so each employee appears ten times, with a different amount
        // in every row.
        for (int i = 0; i < 20000; ++i)
            filas.append({Curp(i % 2000), 1.0 + i});
        CrearLibro(libro, {{QStringLiteral("Hoja1"), filas}});

        const QString enDisco = disco + QStringLiteral("/valtiner.db");
        QStringList orden;
        switch (escritura) {
        case Escritura::Abrir:
            // Asks for bimestre 2, which AlmacenGrande does not store; it only adds bimestre 1.
            orden = {"--base", enDisco, "periodo",    "voluntarias",
                     "--anio", "2024",  "--bimestre", "2"};
            break;
        case Escritura::Cargar:
            orden = {"--base", enDisco, "importar", "voluntarias", "--periodo", "1", libro};
            break;
        case Escritura::Exportar:
            // This order and the copy read a store kept outside, so only their output lands on the
            // full disk.
            orden = {"--base",      almacen,      "exportar",
                     "voluntarias", "--periodo",  "1",
                     "--fecha",     "2024-03-01", disco + QStringLiteral("/voluntarias.txt")};
            break;
        case Escritura::Copiar:
            orden = {"--base", almacen, "copiar", "--a", disco + QStringLiteral("/copia.db")};
            break;
        case Escritura::Crear:
            orden = {"--base", enDisco, "crear-base", "--usuario", "admin"};
            break;
        }
        // Only these two orders find a store already on the small disk. For the rest the script
        // receives an empty path and skips the copy, so creating a base starts without one.
        const bool almacenEnDisco = escritura == Escritura::Abrir || escritura == Escritura::Cargar;
        // The disk is filled, then the room asked for is freed; what the order leaves of the
        // store is copied out for the checks.
        const QString guion = QStringLiteral(
            "d=$1; almacen=$2; libre=$3; fuera=$4; shift 4; "
            "mount -t tmpfs -o size=4m tmpfs \"$d\" || exit 77; "
            "if [ -n \"$almacen\" ]; then cp \"$almacen\" \"$d/\" || exit 78; fi; "
            "dd if=/dev/zero of=\"$d/relleno\" bs=4096 2>/dev/null; "
            "if [ \"$libre\" -gt 0 ]; then truncate -s -\"$libre\"K \"$d/relleno\" || exit 78; "
            "fi; \"$@\"; r=$?; mkdir \"$fuera/despues\"; cp \"$d\"/valtiner.db* "
            "\"$fuera/despues/\" 2>/dev/null; exit $r");
        QStringList args{"-m",
                         "sh",
                         "-c",
                         guion,
                         "sh",
                         disco,
                         almacenEnDisco ? almacen : QString(),
                         QString::number(libre),
                         fuera,
                         Programa()};
        // Without root, -r maps the user to root in a new user namespace, which is what allows the
        // mount where the system permits it.
        if (geteuid() != 0) args.prepend(QStringLiteral("-r"));
        QProcess p;
        p.start(QStringLiteral("unshare"), args + orden);
        QVERIFY(p.waitForStarted());
        // Every order gets this line on standard input, and closing the channel marks its end, so
        // an order that reads input cannot wait for more.
        p.write("una clave larga\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(120000));
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        if (p.exitCode() == 77)
            QSKIP(qPrintable("no se permite montar en un espacio de nombres propio: " + errores));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, qPrintable(errores));
        QVERIFY2(errores.startsWith(mensaje.replace(QStringLiteral("DISCO"), disco)),
                 qPrintable(errores));
        QVERIFY2(errores.count(QLatin1Char('\n')) == 1, qPrintable(errores));
        if (escritura != Escritura::Cargar) return;

        TConexion despues(QStringLiteral("despues"));
        // Opens the copied-out store through the application's own code, so it must still be
        // acceptable after the interrupted load.
        Almacen::Abrir(despues, fuera + QStringLiteral("/despues/valtiner.db"));
        QCOMPARE(despues.Valor(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        const qint64 quedaron =
            despues.Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = 1"))
                .toLongLong() -
            2000;
        // Both limits matter: 0 would mean nothing was kept, and 20000 that the disk never filled.
        QVERIFY2(quedaron > 0 && quedaron < 20000, qPrintable(errores));
        // The workbook's first row is the heading, so the last row kept is one more than the
        // count: with 500 saved, they are rows 2 to 501.
        QVERIFY2(errores.contains(QStringLiteral(" Quedaron guardadas %1 aportaciones, de las "
                                                 "filas del libro hasta la %2.")
                                      .arg(quedaron)
                                      .arg(quedaron + 1)),
                 qPrintable(errores));
    }
};

QTEST_GUILESS_MAIN(TstCliAlmacenDanado)
#include "tst_clialmacendanado.moc"
