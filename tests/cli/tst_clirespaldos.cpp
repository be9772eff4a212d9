/*
 * Checks the command-line program's version, backup and restore orders, and its other orders on a
 * version-1 store, by running it as a separate process on SQLite files and, where a test server is
 * set, PostgreSQL databases. A typical test puts a version-1 store in place, runs an order through
 * CorrerCli and then looks at the exit code, the output and the stores left behind. Contents are
 * compared by AlmacenV1::Sumas, or by file hash where not a byte may change. One test takes its
 * backup while another process is still loading rows.
 */
#include "AlmacenPrueba.h"
#include "AlmacenV1.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/Versiones.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace
{

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Huella(const QString& ruta)
{
    return QCryptographicHash::hash(Leer(ruta), QCryptographicHash::Sha256);
}

// The orders that write the layout files of the version-1 store, and the file each wrote then.
const QList<QPair<QStringList, QString>> kArchivos{
    {{"exportar", "voluntarias", "--periodo", "1"}, "voluntarias-1.txt"},
    {{"exportar", "voluntarias", "--periodo", "2"}, "voluntarias-2.txt"},
    {{"exportar", "extemporaneas", "--periodo", "1"}, "extemporaneas-1.txt"},
    {{"exportar", "extemporaneas", "--periodo", "2", "--vivienda"}, "extemporaneas-2-vivienda.txt"},
    {{"exportar", "extemporaneas", "--periodo", "1", "--vivienda", "--solo-vivienda"},
     "extemporaneas-1-solo-vivienda.txt"},
    {{"exportar", "anexo"}, "anexo.txt"},
    {{"exportar", "anexo", "--incluir-bajas", "--ahorro-solidario", "2", "--extemporanea", "1"},
     "anexo-completo.txt"},
    {{"exportar", "bajas"}, "bajas.txt"},
};

// Pads the number to 14 digits, so 7 gives CURP00000000000007, with the 18 characters of a real
// CURP.
QString Curp(int i)
{
    return QStringLiteral("CURP%1").arg(i, 14, 10, QLatin1Char('0'));
}

// The rows of a voluntary period in load order, "CURP importe" each.
QStringList Filas(const QString& ruta, int periodo)
{
    // Each call opens a connection of its own and so sees what other processes have committed by
    // then. The query is declared after the connection and is therefore destroyed before it.
    TConexion c(QStringLiteral("filas-%1").arg(qHash(ruta)));
    c.Abrir(ruta);
    QSqlQuery q(c.Base());
    q.exec(QStringLiteral("SELECT CURP, Ahorro_ST FROM EmpleadosBim WHERE IdBimestre = %1 ORDER "
                          "BY rowid")
               .arg(periodo));
    QStringList filas;
    while (q.next())
        filas << q.value(0).toString() + ' ' + q.value(1).toString();
    return filas;
}

// Runs the full integrity_check, in spite of the name. SQLite answers with the single row "ok"
// when the file is sound.
QString Quick(const QString& ruta)
{
    TConexion c(QStringLiteral("revisa-%1").arg(qHash(ruta)));
    c.Abrir(ruta);
    return c.Valor(QStringLiteral("PRAGMA integrity_check")).toString();
}

} // namespace

class TestCliRespaldos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void version()
    {
        QTemporaryDir dir;
        const QString base = AlmacenV1::CopiarArchivo(dir.path());
        ResultadoCli r = CorrerCli({"--base", base, "version"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.salida, QByteArray("programa\t0.1.0\nbase\t1\n"));
        // Told as it is: the older form is not brought up by asking.
        const QString antigua = AlmacenV1::CopiarArchivo(dir.path(), true, "antigua.db");
        // The hash is taken before asking, so that even a change that keeps the rows the same
        // would show.
        const QByteArray antes = Huella(antigua);
        r = CorrerCli({"--base", antigua, "version"});
        QCOMPARE(r.salida, QByteArray("programa\t0.1.0\nbase\t1\n"));
        QCOMPARE(Huella(antigua), antes);
        // A store that does not exist is no error here: the base line is just left out.
        r = CorrerCli({"--base", dir.filePath("no-hay.db"), "version"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.salida, QByteArray("programa\t0.1.0\n"));
    }

    // Every order on the store of version 1 once this version has opened it: the same files,
    // byte for byte, as version 1 wrote.
    void ordenesSobreLaVersionUno_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<bool>("antigua");
        QTest::newRow("sqlite") << QString(kSqlite) << false;
        QTest::newRow("sqlite-antigua") << QString(kSqlite) << true;
        QTest::newRow("postgresql") << QString(kPostgres) << false;
    }
    // Runs the orders one after another on a single store, so their order matters: the exports
    // compared byte for byte come first, and the orders that change the store come after them.
    void ordenesSobreLaVersionUno()
    {
        QFETCH(QString, motor);
        QFETCH(bool, antigua);
        SALTAR_SIN_SERVIDOR(motor);
        QTemporaryDir dir;
        // Owns the server database for the length of the test and drops it at the end. It stays
        // empty in the SQLite rows.
        std::unique_ptr<BasePruebaPg> pg;
        QString base;
        if (motor == QLatin1String(kPostgres)) {
            pg = std::make_unique<BasePruebaPg>();
            base = pg->Direccion();
            AlmacenV1::CargarServidor(base);
        } else {
            base = AlmacenV1::CopiarArchivo(dir.path(), antigua);
        }
        for (qsizetype i = 0; i < kArchivos.size(); ++i) {
            const QString salida = dir.filePath(kArchivos[i].second);
            // The exports share one fixed --fecha, so that the files do not depend on the day of
            // the run.
            const ResultadoCli r = CorrerCli(QStringList{"--base", base} + kArchivos[i].first +
                                             QStringList{"--fecha", "2027-02-10", salida});
            QVERIFY2(r.codigo == 0, r.errores.constData());
            // Just the first order meets the older form. It brings the store up to date, says so,
            // and leaves one copy of the store as it was. The later orders find nothing left to
            // update.
            if (i == 0 && antigua) {
                QVERIFY2(r.errores.contains("se puso al día"), r.errores.constData());
                QCOMPARE(QDir(dir.path()).entryList({"valtiner.db.v1-*"}).size(), 1);
            }
            QCOMPARE(Leer(salida), Leer(AlmacenV1::Fixtura("v1/" + kArchivos[i].second)));
        }
        const ResultadoCli anexo = CorrerCli({"--base", base, "exportar", "anexo", "--fecha",
                                              "2027-02-10", dir.filePath("otro.txt")});
        // Besides writing its file, this export prints to standard output, and that text is
        // compared here.
        QCOMPARE(anexo.salida, Leer(AlmacenV1::Fixtura("v1/anexo-curps.txt")));
        for (const QStringList& orden :
             {QStringList{"revisar", "voluntarias", "--periodo", "1"},
              QStringList{"revisar", "extemporaneas", "--periodo", "2"},
              QStringList{"revisar", "anexo"}, QStringList{"revisar", "bajas"},
              QStringList{"elegir", "ninguno"}, QStringList{"elegir", "solidario", "1"}}) {
            const ResultadoCli r = CorrerCli(QStringList{"--base", base} + orden);
            QVERIFY2(r.codigo == 0,
                     QByteArray(orden.join(' ').toUtf8() + ": " + r.errores).constData());
        }
        const ResultadoCli periodo = CorrerCli(
            {"--base", base, "periodo", "voluntarias", "--anio", "2027", "--bimestre", "3"});
        QCOMPARE(periodo.salida, QByteArray("3\n"));
        QCOMPARE(CorrerCli({"--base", base, "usuario", "nueva"}, "clave-nueva-3\n").codigo, 0);
        // By now the orders above have opened the store, so it reports the latest version, unlike
        // in version(), where asking alone leaves it at 1.
        const ResultadoCli version = CorrerCli({"--base", base, "version"});
        QVERIFY(version.salida.endsWith(
            QByteArray(QByteArray("base\t") + QByteArray::number(Versiones::Ultima()) + '\n')));
    }

    // A backup taken while another program loads: a sound store holding the rows of the load
    // committed before it, in their order, and nothing after.
    void respaldoDuranteUnaCarga()
    {
        AlmacenPrueba almacen;
        // One transaction for the 2000 inserts, which would otherwise be committed one by one.
        almacen.Conexion().IniciarGrupo();
        for (int i = 0; i < 2000; ++i)
            almacen.AgregarEmpleado(QStringLiteral("%1").arg(i), Curp(i));
        almacen.Conexion().ConfirmarGrupo();
        almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2027, 1)"));
        // Each CURP comes 60 times (120000 / 2000), but no pair of CURP and amount repeats: 2000
        // and 997 share no factor, so a pair would return only after 1994000 rows. A lost or
        // swapped row therefore shows in the comparison at the end. The .25 is exact in binary and
        // reads back unchanged.
        QList<QVariantList> filas{{"CURP", "IMPORTE"}};
        for (int i = 0; i < 120000; ++i)
            filas << QVariantList{Curp(i % 2000), double(i % 997) + 0.25};
        const QString libro = almacen.Carpeta() + QStringLiteral("/grande.xlsx");
        CrearLibro(libro, {{QStringLiteral("Hoja1"), filas}});
        // The test lets go of its own connection before the other process starts to write.
        almacen.Conexion().Cerrar();

        QProcess carga;
        carga.setStandardOutputFile(QProcess::nullDevice());
        carga.start(qEnvironmentVariable("VALTINER_CLI"),
                    {"--base", almacen.Ruta(), "importar", "voluntarias", "--periodo", "1", libro});
        QVERIFY(carga.waitForStarted());
        QElapsedTimer reloj;
        reloj.start();
        // Waits until at least 1000 rows are committed, so that the backup falls inside the load.
        // It also stops if the load ends or a minute passes, and then the size check below tells
        // whether the backup still came in time.
        while (Filas(almacen.Ruta(), 1).size() < 1000 && carga.state() == QProcess::Running &&
               reloj.elapsed() < 60000)
            QThread::msleep(5);
        const QString respaldo = almacen.Carpeta() + QStringLiteral("/respaldo.db");
        const ResultadoCli r = CorrerCli({"--base", almacen.Ruta(), "respaldar", respaldo});
        QVERIFY2(r.codigo == 0, r.errores.constData());
        QVERIFY(r.salida.isEmpty());
        // The load must also finish well, which shows that the backup did not break it.
        QVERIFY(carga.waitForFinished(120000));
        QCOMPARE(carga.exitCode(), 0);

        // In Qt's permission flags the hexadecimal digits 0x0077 cover group and others. None may
        // be set: only the owner can reach the backup.
        QCOMPARE(QFileInfo(respaldo).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(Quick(respaldo), QStringLiteral("ok"));
        const QStringList copiadas = Filas(respaldo, 1);
        const QStringList todas = Filas(almacen.Ruta(), 1);
        QCOMPARE(todas.size(), 120000);
        // Fewer rows than the full load proves that the copy was taken midway. Without this, a
        // backup made after the end would pass the prefix check too.
        QVERIFY2(copiadas.size() >= 1000 && copiadas.size() < todas.size(),
                 qPrintable(QString::number(copiadas.size())));
        QCOMPARE(copiadas, todas.mid(0, copiadas.size()));
    }

    void respaldoRechazado_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::newRow("existe") << "existe.db";
        QTest::newRow("enlace") << "enlace.db";
        QTest::newRow("enlace-a-nada") << "enlace-nada.db";
    }
    // The destination is in turn a file, a link to that file and a link to a missing one. The
    // backup must refuse each without writing through the link.
    void respaldoRechazado()
    {
        QFETCH(QString, destino);
        QTemporaryDir dir;
        const QString base = AlmacenV1::CopiarArchivo(dir.path());
        QFile existe(dir.filePath("existe.db"));
        QVERIFY(existe.open(QIODevice::WriteOnly));
        existe.write("algo");
        existe.close();
        QVERIFY(QFile::link(dir.filePath("existe.db"), dir.filePath("enlace.db")));
        // This link leads nowhere, so a plain test for existence, which follows links, would call
        // the destination free.
        QVERIFY(QFile::link(dir.filePath("nada.db"), dir.filePath("enlace-nada.db")));
        // QDir lists links with a missing target only when System is given, and enlace-nada.db is
        // one of them.
        const QStringList antes = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System);
        const ResultadoCli r = CorrerCli({"--base", base, "respaldar", dir.filePath(destino)});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(Leer(dir.filePath("existe.db")), QByteArray("algo"));
        // An equal listing means that no half-made backup stayed behind and that nada.db was not
        // created through the link.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System), antes);
    }

    // A backup of a server database is a file store: its sums must equal those of version 1, and
    // group and others get no access, as with a backup of a file.
    void respaldoDeUnServidor()
    {
        SALTAR_SIN_SERVIDOR(QString(kPostgres));
        BasePruebaPg pg;
        AlmacenV1::CargarServidor(pg.Direccion());
        QTemporaryDir dir;
        const QString respaldo = dir.filePath("respaldo.db");
        const ResultadoCli r = CorrerCli({"--base", pg.Direccion(), "respaldar", respaldo});
        QVERIFY2(r.codigo == 0, r.errores.constData());
        QCOMPARE(AlmacenV1::Sumas(respaldo), AlmacenV1::SumasV1());
        QCOMPARE(QFileInfo(respaldo).permissions() & 0x0077, QFileDevice::Permissions());
    }

    // Backs up, changes the store, restores and expects the first contents again. It then restores
    // an older store over the result.
    void restaurar()
    {
        QTemporaryDir dir;
        const QString base = AlmacenV1::CopiarArchivo(dir.path());
        const QString respaldo = dir.filePath("respaldo.db");
        QCOMPARE(CorrerCli({"--base", base, "respaldar", respaldo}).codigo, 0);
        QCOMPARE(CorrerCli({"--base", base, "elegir", "todos"}).codigo, 0);
        const QByteArray cambiada = AlmacenV1::Sumas(base);
        // Makes sure that elegir did change something. Otherwise the comparison after the restore
        // would prove nothing.
        QVERIFY(cambiada != AlmacenV1::SumasV1());
        const ResultadoCli r = CorrerCli({"--base", base, "restaurar", respaldo});
        QVERIFY2(r.codigo == 0, r.errores.constData());
        QVERIFY(r.salida.isEmpty());
        QCOMPARE(AlmacenV1::Sumas(base), AlmacenV1::SumasV1());
        // The store as it was is the newest backup beside it.
        const QStringList previas = QDir(dir.filePath("respaldos")).entryList({"valtiner-*.db"});
        QCOMPARE(previas.size(), 1);
        QCOMPARE(AlmacenV1::Sumas(dir.filePath("respaldos/" + previas[0])), cambiada);
        // An older backup is brought up as it is restored.
        const ResultadoCli vieja =
            CorrerCli({"--base", base, "restaurar", AlmacenV1::Fixtura("almacen_v1_antiguo.db")});
        QVERIFY2(vieja.codigo == 0, vieja.errores.constData());
        TConexion c(QStringLiteral("restaurada"));
        Almacen::Abrir(c, base);
        QVERIFY(Almacen::TieneIndiceBusqueda(c));
        // No update notice on this opening means that the restore had already brought the store up
        // to date.
        QVERIFY(Almacen::AvisoActualizacion(c).isEmpty());
        c.Cerrar();
        QCOMPARE(AlmacenV1::Sumas(base), AlmacenV1::SumasV1());
    }

    // The column caso picks how restaurarRechazado() spoils the setting, and dice is a piece of
    // the message expected for it.
    void restaurarRechazado_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("dice");
        QTest::newRow("no-es-base") << "texto"
                                    << "no es una base de datos de Valtiner";
        QTest::newRow("otra-base") << "otra"
                                   << "no es una base de datos de Valtiner";
        QTest::newRow("danada") << "danada"
                                << "dañada";
        QTest::newRow("mas-nueva") << "nueva"
                                   << "hasta la versión";
        QTest::newRow("abierta") << "abierta"
                                 << "está abierta en otro programa (";
        QTest::newRow("falta") << "falta"
                               << "no es un archivo";
    }
    void restaurarRechazado()
    {
        QFETCH(QString, caso);
        QFETCH(QString, dice);
        QTemporaryDir dir;
        const QString base = AlmacenV1::CopiarArchivo(dir.path());
        // Starts as a good copy, which the branches below spoil or replace. In the case "abierta"
        // it stays good, and the trouble lies in the target instead.
        QString origen = AlmacenV1::CopiarArchivo(dir.path(), false, "origen.db");
        QProcess otro;
        if (caso == QLatin1String("texto")) {
            QFile f(origen);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("no soy una base\n");
        } else if (caso == QLatin1String("otra")) {
            TConexion c(QStringLiteral("otra"));
            c.Abrir(origen);
            // The file remains a sound SQLite database with the same tables. Only its application
            // mark differs, and that must be enough to refuse it.
            c.Ejecutar(QStringLiteral("PRAGMA application_id = 7"));
        } else if (caso == QLatin1String("danada")) {
            DanarPaginas(origen, QByteArrayLiteral("ROBLEDO"));
        } else if (caso == QLatin1String("nueva")) {
            TConexion c(QStringLiteral("nueva"));
            c.Abrir(origen);
            // One above the latest version this program knows.
            c.Ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(Versiones::Ultima() + 1));
        } else if (caso == QLatin1String("falta")) {
            origen = dir.filePath("no-hay.db");
        } else {
            const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
            if (sqlite3.isEmpty()) QSKIP("Sin sqlite3 para tener la base abierta en otro programa");
            otro.start(sqlite3, {base});
            QVERIFY(otro.waitForStarted());
            // Waiting for the answer makes sure that sqlite3 has really opened the file, which it
            // may put off until the first statement. With its input still open, the program then
            // keeps running and holding the store.
            otro.write("SELECT count(*) FROM Empleados;\n");
            QVERIFY(otro.waitForReadyRead(10000));
        }
        const QByteArray antes = Huella(base);
        const ResultadoCli r = CorrerCli({"--base", base, "restaurar", origen});
        QCOMPARE(r.codigo, 1);
        QVERIFY2(QString::fromUtf8(r.errores).contains(dice), r.errores.constData());
        QVERIFY2(r.errores.contains("No se restauró nada"), r.errores.constData());
        QCOMPARE(Huella(base), antes);
        // The folder for the copy of the previous store must not exist, so the refusal has to come
        // before that copy is made.
        QVERIFY(!QFileInfo::exists(dir.filePath("respaldos")));
        // Only the case "abierta" has a process to end: sqlite3 quits when its input closes.
        if (otro.state() == QProcess::Running) {
            otro.closeWriteChannel();
            QVERIFY(otro.waitForFinished(10000));
        }
    }

    // A backup file can go into an empty server database. The second restore finds the tables made
    // by the first and must be refused.
    void restaurarEnUnServidor()
    {
        SALTAR_SIN_SERVIDOR(QString(kPostgres));
        BasePruebaPg vacia;
        const ResultadoCli r = CorrerCli(
            {"--base", vacia.Direccion(), "restaurar", AlmacenV1::Fixtura("almacen_v1.db")});
        QVERIFY2(r.codigo == 0, r.errores.constData());
        QCOMPARE(AlmacenV1::Sumas(vacia.Direccion()), AlmacenV1::SumasV1());
        // Not over a store that holds tables.
        const ResultadoCli otra = CorrerCli(
            {"--base", vacia.Direccion(), "restaurar", AlmacenV1::Fixtura("almacen_v1.db")});
        QCOMPARE(otra.codigo, 1);
        QVERIFY2(otra.errores.contains("ya tiene tablas"), otra.errores.constData());
    }
};

// Runs the tests with a QCoreApplication and needs no display. The moc output is included after it
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestCliRespaldos)
#include "tst_clirespaldos.moc"
