#include "AlmacenPrueba.h"
#include "CliPrueba.h"

#include "app/Sesion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// valtiner-cli archivos, the warning of a second file, and comparar, on both engines.
class TstCliArchivos : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AlmacenPrueba> m_base;

    ResultadoCli Correr(const QStringList& args)
    {
        return CorrerCli(QStringList{"--base", m_base->Ruta()} + args);
    }
    QString Ruta(const QString& nombre) const { return m_base->Carpeta() + "/" + nombre; }
    static QStringList Lineas(const QByteArray& texto)
    {
        return QString::fromUtf8(texto).split('\n', Qt::SkipEmptyParts);
    }
    static QString Sha(const QString& ruta)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(
            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_base = std::make_unique<AlmacenPrueba>(motor);
        m_base->LlenarEncabezado();
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", {}, "ANA", "PEREZ");
        m_base->Ejecutar("UPDATE Empleados SET Elegido = 1");
        m_base->Ejecutar("INSERT INTO Bimestres (IdBimestre, Anio, Bimestre) VALUES (1, 2026, 5), "
                         "(2, 2026, 6)");
        m_base->Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST) VALUES "
                         "(1, '0000000001', 100), (2, '0000000001', 131), (2, '7', 0.125)");
    }
    void cleanup() { m_base.reset(); }

    // The second file of a kind and period is written, with one warning line naming the
    // first; a file of another period or kind, or the first of its day, warns nothing.
    void segundoArchivoAvisa()
    {
        const QString quien = Sesion::QuienCli();
        QStringList avisos;
        const auto exportar = [&](const QStringList& args) {
            const ResultadoCli r = Correr(QStringList{"exportar"} + args);
            QCOMPARE(r.codigo, 0);
            avisos << QString::fromUtf8(r.errores);
        };
        exportar({"voluntarias", "--periodo", "2", "--fecha", "2027-01-04", Ruta("v1.txt")});
        exportar({"voluntarias", "--periodo", "1", "--fecha", "2027-01-04", Ruta("otro.txt")});
        exportar({"voluntarias", "--periodo", "2", "--fecha", "2027-02-01", Ruta("v2.txt")});
        exportar({"bajas", "--fecha", "2027-01-04", Ruta("b1.txt")});
        exportar({"anexo", "--fecha", "2027-01-04", Ruta("a1.txt")});
        exportar({"bajas", "--fecha", "2027-01-05", Ruta("b2.txt")});
        QVERIFY(QFile::exists(Ruta("v2.txt")) && QFile::exists(Ruta("b2.txt")));

        const ResultadoCli lista = Correr({"archivos"});
        QCOMPARE(lista.codigo, 0);
        const QStringList lineas = Lineas(lista.salida);
        QCOMPARE(lineas.size(), 6);
        const QStringList v1 = lineas[0].split('\t');
        QCOMPARE(v1.size(), 10);
        const QString fecha = v1[1];
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                     .match(fecha)
                     .hasMatch(),
                 qPrintable(fecha));
        // 131.00 + 0.13 (0.125 rounds up); two records.
        QCOMPARE(v1.mid(2), QStringList({quien, "voluntarias", "2", "--fecha 2027-01-04", "2",
                                         "131.13", Sha(Ruta("v1.txt")), "v1.txt"}));
        QCOMPARE(v1[0].toLongLong() + 5, lineas[5].split('\t')[0].toLongLong());
        QCOMPARE(lineas[3].split('\t').mid(3, 5),
                 QStringList({"bajas", "", "--fecha 2027-01-04", "1", "0.00"}));
        QCOMPARE(lineas[4].split('\t').mid(3, 5),
                 QStringList({"anexo", "", "--fecha 2027-01-04", "1", "0.00"}));

        const QString b1fecha = lineas[3].split('\t')[1];
        QCOMPARE(avisos,
                 QStringList({"", "",
                              QString("Aviso: se escribió otro archivo de voluntarias del periodo "
                                      "2; el anterior se generó el %1 por %2 (v1.txt).\n")
                                  .arg(fecha, quien),
                              "", "",
                              QString("Aviso: se escribió otro archivo de bajas; el anterior se "
                                      "generó el %1 por %2 (b1.txt).\n")
                                  .arg(b1fecha, quien)}));
    }

    // A failed export (a period without rows) writes and records nothing.
    void fallaNoRegistra()
    {
        m_base->Ejecutar("INSERT INTO Bimestres (IdBimestre, Anio, Bimestre) VALUES (3, 2027, 1)");
        const ResultadoCli r = Correr(
            {"exportar", "voluntarias", "--periodo", "3", "--fecha", "2027-01-04", Ruta("x.txt")});
        QCOMPARE(r.codigo, 1);
        QVERIFY(!QFile::exists(Ruta("x.txt")));
        QCOMPARE(Correr({"archivos"}).salida, QByteArray());
    }

    // The comparison as the order prints it, and its wrong usages.
    void comparar()
    {
        ResultadoCli r = Correr({"comparar", "voluntarias", "--periodo", "2"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(
            Lineas(r.salida),
            QStringList({"PERIODO\tactual\t2\t2026\t6\t2\t131.13",
                         "PERIODO\tanterior\t1\t2026\t5\t1\t100.00", "NUEVO\t7\t\t\t\t0.13\t",
                         "CAMBIO\t0000000001\tAAAA800101HDFXXX01\tANA PEREZ\t100.00\t131.00\t31.0",
                         "HISTORIA\t1\t2026\t5\t1\t100.00", "HISTORIA\t2\t2026\t6\t2\t131.13"}));
        r = Correr({"comparar", "voluntarias", "--periodo", "2", "--umbral", "31.5"});
        QCOMPARE(Lineas(r.salida).filter("CAMBIO"), QStringList());
        for (const char* umbral : {"x", "-1", "nan"}) {
            r = Correr({"comparar", "voluntarias", "--periodo", "2", "--umbral", umbral});
            QCOMPARE(r.codigo, 2);
        }
        r = Correr({"comparar", "voluntarias", "--periodo", "9"});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.errores, QByteArray("No existe el bimestre 9.\n"));
        QCOMPARE(Correr({"comparar", "extemporaneas"}).codigo, 2);
    }
};

QTEST_GUILESS_MAIN(TstCliArchivos)
#include "tst_cliarchivos.moc"
