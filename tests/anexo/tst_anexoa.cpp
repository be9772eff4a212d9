#include "AlmacenPrueba.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/AnexoA.h"
#include "anexo/DatosSiri.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QString B(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The Annex A header for the test's header values, worked out field by field.
QString Encabezado(const QString& cuenta9)
{
    return "01099606"
           "001"
           "03"
           "002"
           "20261215"
           "ABC010101XY9"
           "DEPENDENCIA" +
           B(119) +
           "0000001"
           "00012"
           "00034"
           "CALLE 1" +
           B(33) + "CENTRO" + B(19) + "CUAUHTEMOC" + B(15) +
           "06000"
           "CDMX" +
           B(19) + "5551234567" + "000000000" + cuenta9 + "000000000" + cuenta9 + B(264) + B(11);
}

// Employee 1, every field filled. s1 and s2 are fields 36 and 37, v field 38, a field 40.
QString Registro1(const QString& s1, const QString& s2, const QString& v, const QString& a)
{
    const QString nombres = "PÉREZ" + B(35) + "LÓPEZ" + B(35) + "JUAN" + B(36);
    const QString claves = "AAAA800101AB1"
                           "AAAA800101HDFXXX01"
                           "12345678901";
    return "M" + claves + nombres + claves + "R01" + B(17) + "PAG 1" + nombres +
           "19800101"
           "09"
           "M"
           "1"
           "CALLE 1" +
           B(53) + "CENTRO" + B(24) + "TOLUCA" + B(24) +
           "50000"
           "15"
           "2"
           "123"
           "009"
           "1"
           "20050316"
           "20050401"
           "20050316"
           "0"
           "61"
           "0"
           "0" +
           s1 + s2 + v + "1" + a + B(53);
}

// Employee 2: nothing stored but its keys, a surname longer than its field and a given
// name with a letter outside Windows-1252 (written as its base letter).
QString Registro2(const QString& s1, const QString& s2, const QString& v, const QString& a)
{
    const QString largo = QString(45, 'A');
    const QString nombres = largo + B(40) + "SERBAN" + B(34);
    const QString claves = B(13) + "BBBB800101HDFXXX02" + B(11);
    return "M" + claves + nombres + claves + B(20) + nombres +
           "18991230"
           "00"
           "0" +
           B(60) + B(30) + B(30) + B(5) +
           "00"
           "0"
           "0000000002"
           "009"
           "0"
           "18991230"
           "18991230"
           "18991230"
           "0" +
           s1 + s2 + v + "0" + a + B(53);
}

// Employee 3, chosen but terminated.
QString Registro3()
{
    const QString nombres = "BAJA" + B(36) + B(40) + B(40);
    const QString claves = B(13) + "CCCC800101HDFXXX03" + B(11);
    return "M" + claves + nombres + claves + B(20) + nombres +
           "18991230"
           "00"
           "0" +
           B(125) +
           "00"
           "0"
           "3"
           "009"
           "0"
           "18991230"
           "18991230"
           "18991230"
           "0"
           "0000000"
           "0000000"
           "0000000"
           "0"
           "0000000" +
           B(53);
}

QByteArray Archivo(const QStringList& lineas)
{
    QByteArray b;
    for (const QString& l : lineas) {
        QString t = l;
        t.replace(QChar(0x15E), QLatin1Char('S')); // what the file writes for Ş
        b += t.toLatin1() + "\r\n";
    }
    return b;
}

} // namespace

// The Annex A file, byte for byte against records worked out by hand.
class TstAnexoA : public QObject
{
    Q_OBJECT

private:
    void Preparar(AlmacenPrueba& base)
    {
        base.LlenarEncabezado();
        base.Ejecutar(
            "INSERT INTO Empleados (NumEmp, Nombres, Apaterno, Amaterno, Rfc, Curp, NSS, "
            "Cve_ramo, Cve_Pagaduria, Fecha_nac, Entidad_Nac, Sexo, EdoCivil, Domicilio, Colonia, "
            "Poblacion, CodPos, Entidad, Nombramiento, RegAfore, FechaIngreso, FechaCot, CredFov, "
            "DiasCot, DiasInc, DiasAus, SueldoBasCot, SueldoRCV, SueldoViv, AhorroSol, ImpAhoSol, "
            "Elegido) VALUES (' 123 ', ' JUAN ', 'PÉREZ', 'LÓPEZ', 'AAAA800101AB1', "
            "'AAAA800101HDFXXX01', '12345678901', 'R01', 'PAG 1', '1980-01-01T00:00:00', 9, 'M', "
            "1, 'CALLE 1', 'CENTRO', 'TOLUCA', '50000', 15, 2, 1, '2005-03-16', '2005-04-01', 0, "
            "'61', '0', '0', 1234.5, 99, 98, 1, 250.25, 1)");
        base.Ejecutar("INSERT INTO Empleados (NumEmp, Nombres, Apaterno, Curp, Elegido) VALUES "
                      "('0000000002', 'ŞERBAN', ?, 'BBBB800101HDFXXX02', 1)",
                      {QString(45, 'A')});
        base.Ejecutar("INSERT INTO Empleados (NumEmp, Apaterno, Curp, Elegido, FechaBaja) VALUES "
                      "('3', 'BAJA', 'CCCC800101HDFXXX03', 1, '2024-01-31')");
        base.AgregarEmpleado("0000000004", "DDDD800101HDFXXX04", {}, "NO", "ELEGIDO");
        base.Ejecutar("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 1)");
        base.Ejecutar("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 1)");
        // Of two rows of one employee the first counts; employee 1 has none.
        base.Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST) VALUES "
                      "(1, '0000000002', 99.99), (1, '0000000002', 5), (2, '0000000002', 7)");
        base.Ejecutar("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, SueldoBas) VALUES "
                      "(1, '0000000002', 5000.5), (1, '0000000002', 1), (1, '0000000004', 9)");
    }

    QByteArray Crear(AlmacenPrueba& base, const OpcionesAnexo& o, QStringList* curps = nullptr)
    {
        QBuffer buffer;
        EscritorAnsi escritor(&buffer);
        AnexoA::CrearArchivo(base.Conexion(), o, escritor, [&](const QString& c) {
            if (curps) *curps << c;
        });
        escritor.Cerrar();
        return buffer.data();
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }

    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    void opciones_data()
    {
        QTest::addColumn<bool>("incluirBajas");
        QTest::addColumn<bool>("sinVivienda");
        QTest::addColumn<bool>("soloVivienda");
        QTest::addColumn<bool>("ahorro");
        QTest::addColumn<bool>("extemporanea");
        QTest::addColumn<QStringList>("esperado");
        const QString s1 = "0123450", a1 = "0025025", z = "0000000";
        const QString s2 = "0500050", a2 = "0009999";
        QTest::newRow("normal") << false << false << false << false << false
                                << QStringList{Encabezado("000000002"), Registro1(s1, s1, s1, a1),
                                               Registro2(z, z, z, z)};
        QTest::newRow("incluir bajas")
            << true << false << false << false << false
            << QStringList{Encabezado("000000003"), Registro1(s1, s1, s1, a1),
                           Registro2(z, z, z, z), Registro3()};
        QTest::newRow("sin vivienda")
            << false << true << false << false << false
            << QStringList{Encabezado("000000002"), Registro1(s1, s1, z, a1),
                           Registro2(z, z, z, z)};
        QTest::newRow("solo vivienda")
            << false << false << true << false << false
            << QStringList{Encabezado("000000002"), Registro1(z, z, s1, a1), Registro2(z, z, z, z)};
        QTest::newRow("sin y solo vivienda")
            << false << true << true << false << false
            << QStringList{Encabezado("000000002"), Registro1(z, z, z, a1), Registro2(z, z, z, z)};
        QTest::newRow("ahorro solidario")
            << false << false << false << true << false
            << QStringList{Encabezado("000000002"), Registro1(s1, s1, s1, z),
                           Registro2(z, z, z, a2)};
        QTest::newRow("extemporanea")
            << false << false << false << false << true
            << QStringList{Encabezado("000000002"), Registro1(z, z, z, a1),
                           Registro2(s2, s2, s2, z)};
        QTest::newRow("extemporanea y solo vivienda")
            << false << false << true << false << true
            << QStringList{Encabezado("000000002"), Registro1(z, z, z, a1), Registro2(z, z, s2, z)};
        QTest::newRow("todo") << true << true << false << true << true
                              << QStringList{Encabezado("000000003"), Registro1(z, z, z, z),
                                             Registro2(s2, s2, z, a2), Registro3()};
    }

    void opciones()
    {
        QFETCH(bool, incluirBajas);
        QFETCH(bool, sinVivienda);
        QFETCH(bool, soloVivienda);
        QFETCH(bool, ahorro);
        QFETCH(bool, extemporanea);
        QFETCH(QStringList, esperado);
        AlmacenPrueba base(MotorPrueba());
        Preparar(base);
        OpcionesAnexo o;
        o.fecha = QDate(2026, 12, 15);
        o.ignorarBajas = !incluirBajas;
        o.sinVivienda = sinVivienda;
        o.soloVivienda = soloVivienda;
        if (ahorro) o.ahorroSolidario = 1;
        if (extemporanea) o.extemporanea = 1;
        QStringList curps;
        const QByteArray archivo = Crear(base, o, &curps);
        QCOMPARE(archivo, Archivo(esperado));
        QCOMPARE(AnexoA::ContarRegistros(base.Conexion(), o), esperado.size() - 1);
        QStringList esperadas{"AAAA800101HDFXXX01", "BBBB800101HDFXXX02"};
        if (incluirBajas) esperadas << "CCCC800101HDFXXX03";
        QCOMPARE(curps, esperadas);
    }

    // A SIRI sheet whose EdoCivil cell holds nothing loads on both engines (the file keeps
    // the cell's empty text, the server no value), and the file writes 0 for it.
    void edoCivilVacioDelSiri_data()
    {
        QTest::addColumn<QVariant>("celda");
        QTest::newRow("vacía") << QVariant();
        QTest::newRow("en blanco") << QVariant(QStringLiteral("  "));
    }

    void edoCivilVacioDelSiri()
    {
        QFETCH(QVariant, celda);
        AlmacenPrueba base(MotorPrueba());
        Preparar(base);
        // Employee 1's own values, but for EdoCivil.
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("siri.xlsx"));
        CrearLibro(ruta, {{"SIRI",
                           {QVariantList{"Curp",         "Nombres",   "Apaterno",     "Fecha_nac",
                                         "Entidad_Nac",  "EdoCivil",  "Sexo",         "Domicilio",
                                         "Colonia",      "Poblacion", "CodPos",       "Entidad",
                                         "Nombramiento", "RegAfore",  "FechaIngreso", "FechaCot",
                                         "CredFov",      "DiasCot",   "DiasInc",      "DiasAus",
                                         "SueldoBasCot", "SueldoRCV", "AhorroSol",    "ImpAhoSol"},
                            QVariantList{"AAAA800101HDFXXX01",
                                         "JUAN",
                                         "PÉREZ",
                                         QDate(1980, 1, 1),
                                         9.0,
                                         celda,
                                         "M",
                                         "CALLE 1",
                                         "CENTRO",
                                         "TOLUCA",
                                         "50000",
                                         15.0,
                                         2.0,
                                         1.0,
                                         QDate(2005, 3, 16),
                                         QDate(2005, 4, 1),
                                         0.0,
                                         "61",
                                         "0",
                                         "0",
                                         1234.5,
                                         99.0,
                                         1.0,
                                         250.25}}}});
        LibroExcel libro(ruta, LimitesLibro());
        QCOMPARE(DatosSiri::Importar(base.Conexion(), *libro.AbrirHoja(QStringLiteral("SIRI")), {})
                     .guardadas,
                 1);
        const QVariant guardado =
            base.Valor("SELECT EdoCivil FROM Empleados WHERE Curp = 'AAAA800101HDFXXX01'");
        if (base.Conexion().EsArchivo())
            QCOMPARE(guardado, QVariant(celda.toString()));
        else
            QVERIFY(guardado.isNull());
        OpcionesAnexo o;
        o.fecha = QDate(2026, 12, 15);
        const QString s1 = "0123450", a1 = "0025025", z = "0000000";
        QString registro1 = Registro1(s1, s1, s1, a1);
        // Fecha_nac, Entidad_Nac and Sexo, then EdoCivil.
        const qsizetype edoCivil = registro1.indexOf(QStringLiteral("1980010109M")) + 11;
        QCOMPARE(registro1[edoCivil], QLatin1Char('1'));
        registro1[edoCivil] = QLatin1Char('0');
        QCOMPARE(Crear(base, o),
                 Archivo({Encabezado("000000002"), registro1, Registro2(z, z, z, z)}));
    }

    void nadieElegido()
    {
        AlmacenPrueba base(MotorPrueba());
        Preparar(base);
        base.Ejecutar("UPDATE Empleados SET Elegido = 0");
        OpcionesAnexo o;
        o.fecha = QDate(2026, 12, 15);
        QStringList curps;
        QCOMPARE(Crear(base, o, &curps), Archivo({Encabezado("000000000")}));
        QVERIFY(curps.isEmpty());
        QCOMPARE(Encabezado("000000000").size(), 570 + 52);
    }

    void periodoInexistente()
    {
        AlmacenPrueba base(MotorPrueba());
        Preparar(base);
        OpcionesAnexo o;
        o.extemporanea = 7;
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, Crear(base, o));
        o.extemporanea.reset();
        o.ahorroSolidario = 0;
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, AnexoA::VerificarPeriodos(base.Conexion(), o));
    }

    void cli()
    {
        AlmacenPrueba base(MotorPrueba());
        Preparar(base);
        QTemporaryDir dir;
        const QString salida = dir.filePath("anexo.txt");
        int codigo = -1;
        QByteArray curps = EjecutarCli({"--base", base.Ruta(), "exportar", "anexo", "--fecha",
                                        "2026-12-15", "--incluir-bajas", "--sin-vivienda",
                                        "--ahorro-solidario", "1", "--extemporanea", "1", salida},
                                       &codigo);
        QCOMPARE(codigo, 0);
        QCOMPARE(curps, QByteArray("AAAA800101HDFXXX01\nBBBB800101HDFXXX02\nCCCC800101HDFXXX03\n"));
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(
            f.readAll(),
            Archivo({Encabezado("000000003"), Registro1("0000000", "0000000", "0000000", "0000000"),
                     Registro2("0500050", "0500050", "0000000", "0009999"), Registro3()}));
        f.close();

        const QString otra = dir.filePath("otra.txt");
        EjecutarCli({"--base", base.Ruta(), "exportar", "anexo", "--fecha", "2026-12-15",
                     "--extemporanea", "9", otra},
                    &codigo);
        QCOMPARE(codigo, 1);
        QVERIFY(!QFile::exists(otra));
        EjecutarCli({"--base", base.Ruta(), "exportar", "anexo", "--fecha", "15/12/2026", otra},
                    &codigo);
        QCOMPARE(codigo, 2);
        EjecutarCli({"--base", base.Ruta(), "exportar", "anexo", "--fecha", "2026-12-15",
                     "--ahorro-solidario", "x", otra},
                    &codigo);
        QCOMPARE(codigo, 2);
        EjecutarCli({"--base", base.Ruta(), "exportar", "anexo", otra}, &codigo);
        QCOMPARE(codigo, 2);
        QVERIFY(!QFile::exists(otra));
    }
};

QTEST_GUILESS_MAIN(TstAnexoA)
#include "tst_anexoa.moc"
