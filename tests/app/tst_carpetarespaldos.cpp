#include "AlmacenPrueba.h"
#include "AlmacenV1.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CarpetaRespaldos.h"
#include "app/Reloj.h"
#include "app/Respaldos.h"
#include "app/Uconexion.h"
#include "app/Versiones.h"
#include "base/ErrorOperacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

CarpetaRespaldos::Respaldo En(const QDateTime& fecha)
{
    return {fecha.toString(QStringLiteral("yyyyMMdd-HHmmss")), fecha, 0, 1};
}

QStringList Nombres(const QList<CarpetaRespaldos::Respaldo>& respaldos)
{
    QStringList n;
    for (const auto& r : respaldos)
        n << QFileInfo(r.ruta).fileName();
    return n;
}

} // namespace

class TestCarpetaRespaldos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Reloj::FijarPrueba({});
        CarpetaRespaldos::FijarEspacioPrueba({});
    }

    // What is kept: the last ten, and the first of each of the twelve months up to now.
    void sobrantes_data()
    {
        QTest::addColumn<QList<QDateTime>>("fechas");
        QTest::addColumn<QStringList>("sobrantes");
        const QDateTime ahora(QDate(2027, 6, 15), QTime(12, 0));
        QList<QDateTime> diarios;
        for (int d = 0; d < 12; ++d)
            diarios << ahora.addDays(-d);
        // Twelve a day apart: past the last ten, 2027-06-04 stays as the month's first.
        QTest::newRow("diarios") << diarios << QStringList{"20270605-120000"};
        QList<QDateTime> mensuales;
        for (int m = 0; m < 15; ++m)
            mensuales << ahora.addMonths(-m) << ahora.addMonths(-m).addDays(1);
        // Of months past the last ten backups, only the first of each stays; older than a year
        // (before 2026-07) goes.
        QStringList fuera{"20260416-120000", "20260415-120000", "20260516-120000",
                          "20260515-120000", "20260616-120000", "20260615-120000"};
        for (int m = 5; m < 12; ++m)
            fuera << ahora.addMonths(-m).addDays(1).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QTest::newRow("mensuales") << mensuales << fuera;
        QTest::newRow("pocos") << QList<QDateTime>{ahora, ahora.addYears(-3)} << QStringList{};
    }
    void sobrantes()
    {
        QFETCH(QList<QDateTime>, fechas);
        QFETCH(QStringList, sobrantes);
        QList<CarpetaRespaldos::Respaldo> respaldos;
        for (const QDateTime& f : fechas)
            respaldos << En(f);
        QStringList hallados =
            CarpetaRespaldos::Sobrantes(respaldos, QDateTime(QDate(2027, 6, 15), QTime(12, 0)));
        hallados.sort();
        sobrantes.sort();
        QCOMPARE(hallados, sobrantes);
    }

    // A backup a day for fourteen months: the folder ends with the last ten and one for each
    // month of the year, each a sound store.
    void automaticosDeUnAnio()
    {
        AlmacenPrueba almacen;
        QDateTime ahora(QDate(2026, 4, 1), QTime(9, 30));
        Reloj::FijarPrueba([&] { return ahora; });
        for (int d = 0; d < 425; d += 3) {
            ahora = QDateTime(QDate(2026, 4, 1).addDays(d), QTime(9, 30));
            QVERIFY(!Respaldos::Automatico(almacen.Conexion()).isEmpty());
        }
        const QString carpeta = QDir(almacen.Carpeta()).filePath("respaldos");
        const QList<CarpetaRespaldos::Respaldo> quedan = CarpetaRespaldos::Listar(carpeta);
        QCOMPARE(QFileInfo(carpeta).permissions() & 0x0077, QFileDevice::Permissions());
        QStringList meses;
        for (const auto& r : quedan.mid(10))
            meses << r.fecha.toString("yyyy-MM");
        QCOMPARE(quedan.size(), 10 + meses.size());
        QCOMPARE(meses.size(), 11);
        QCOMPARE(meses.first(), QString("2027-04"));
        QCOMPARE(meses.last(), QString("2026-06"));
        QVERIFY(CarpetaRespaldos::Revisar(quedan.first().ruta));
        QCOMPARE(quedan.first().version, Versiones::Ultima());
        QCOMPARE(Nombres(quedan).first(), QString("valtiner-20270529-093000.db"));
    }

    // Below 1 GB free no backup is made, and the reason says so.
    void sinEspacioNoRespalda()
    {
        AlmacenPrueba almacen;
        CarpetaRespaldos::FijarEspacioPrueba([](const QString&) { return 999'999'999LL; });
        QString motivo;
        QVERIFY(Respaldos::Automatico(almacen.Conexion(), &motivo).isEmpty());
        QVERIFY2(motivo.contains("menos de 1 GB libre"), qPrintable(motivo));
        QCOMPARE(motivo, Respaldos::AvisoEspacio(almacen.Ruta()));
        QVERIFY(!QFileInfo::exists(QDir(almacen.Carpeta()).filePath("respaldos")));
        CarpetaRespaldos::FijarEspacioPrueba([](const QString&) { return 1'000'000'000LL; });
        QVERIFY(Respaldos::AvisoEspacio(almacen.Ruta()).isEmpty());
        QVERIFY(!Respaldos::Automatico(almacen.Conexion()).isEmpty());
    }

    // The backup folder valtiner.ini names, relative to the ini.
    void carpetaDelIni()
    {
        QTemporaryDir dir;
        QFile ini(dir.filePath("valtiner.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[almacen]\nruta=valtiner.db\n\n[respaldos]\ncarpeta=copias/diarias\n");
        ini.close();
        FijarCarpetaPrograma(dir.path());
        QCOMPARE(CarpetaRespaldos::De(dir.filePath("valtiner.db")),
                 QDir(dir.path()).filePath("copias/diarias"));
        FijarCarpetaPrograma(QString());
        QCOMPARE(CarpetaRespaldos::De("/x/y/valtiner.db"), QString("/x/y/respaldos"));
    }

    // A damaged store does not open; the message names the newest sound backup and how to
    // restore it, passing over a damaged one.
    void danadaNombraElRespaldoSano()
    {
        QTemporaryDir dir;
        const QString base = AlmacenV1::CopiarArchivo(dir.path());
        QDir().mkpath(dir.filePath("respaldos"));
        const QString sano = AlmacenV1::CopiarArchivo(dir.filePath("respaldos"), false,
                                                      "valtiner-20270101-080000.db");
        const QString roto = AlmacenV1::CopiarArchivo(dir.filePath("respaldos"), false,
                                                      "valtiner-20270102-080000.db");
        DanarPaginas(roto, QByteArrayLiteral("ROBLEDO"));
        DanarPaginas(base, QByteArrayLiteral("ROBLEDO"));
        const QByteArray antes = [&] {
            QFile f(base);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TConexion c(QStringLiteral("danada"));
        try {
            Almacen::Abrir(c, base);
            QFAIL("abrió la base dañada");
        } catch (const ErrorOperacion& e) {
            QVERIFY2(
                e.Mensaje().startsWith("El archivo de la base de datos está dañado: " + base) &&
                    e.Mensaje().contains("valtiner-cli --base " + base + " restaurar " + sano),
                qPrintable(e.Mensaje()));
        }
        QFile f(base);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
        QFile::remove(sano);
        try {
            Almacen::Abrir(c, base);
            QFAIL("abrió la base dañada");
        } catch (const ErrorOperacion& e) {
            QVERIFY2(e.Mensaje().contains("no hay un respaldo sano"), qPrintable(e.Mensaje()));
        }
    }
};

QTEST_GUILESS_MAIN(TestCarpetaRespaldos)
#include "tst_carpetarespaldos.moc"
