#include "AlmacenPrueba.h"
#include "CliPrueba.h"
#include "EnlacePrueba.h"
#include "LibrosPrueba.h"

#include "almacen/TConexion.h"
#include "bajas/Bajas.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QtTest>

// The terminations import and file, and their command-line orders.
class TstBajas : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, shared by the tests and their engine rows and deleted with
    // this object. File names are reused, so a file found here may come from an earlier row.
    QTemporaryDir m_dir;

    static QString Blancos(int n) { return QString(n, QLatin1Char(' ')); }

    // Header values whose as-stored fields add up to 46 characters; NomDep with blanks
    // around, which this file trims, and CodPos with a blank after, which it keeps.
    static void Encabezado(AlmacenPrueba& base)
    {
        // Being an UPDATE, this relies on encabezado already holding its row. TipoPago is set too,
        // yet no field of Cabecera carries it.
        base.Ejecutar("UPDATE encabezado SET ClaveEntOr='07', TipoEntDes='01', ClaveEntDes='534', "
                      "RFCDep='SEP921001AB1', NomDep=' SECRETARIA ', IdCenPagSAR='12345', "
                      "ClaveRamo='11', ClavePag='0456', CalleDep='AV. JUAREZ 10', "
                      "ColoniaDep='CENTRO', MunicipioDep='TOLUCA', CodPos='50000 ', "
                      "Entidad='MEXICO', TelDep='7221234567', TipoPago='02'");
    }

    // Expected header line, without its CRLF. The names and the address are padded to fixed
    // widths, for example 10 + 120 blanks for NomDep and 13 + 27 for CalleDep, while the codes,
    // RFCDep, CodPos and TelDep go in at their stored length. fecha is yyyymmdd and cuenta9 the
    // record count in nine digits, written twice.
    static QString Cabecera(const QString& fecha, const QString& cuenta9)
    {
        return "01099606"
               "07"
               "01"
               "534" +
               fecha +
               "SEP921001AB1"
               "SECRETARIA" +
               Blancos(120) +
               "12345"
               "11"
               "0456"
               "AV. JUAREZ 10" +
               Blancos(27) + "CENTRO" + Blancos(19) + "TOLUCA" + Blancos(19) + "50000 " + "MEXICO" +
               Blancos(17) + "7221234567" + "000000000" + "000000000" + cuenta9 + cuenta9 +
               Blancos(275);
    }

    // Runs the export into memory. The bytes are taken after Cerrar, so whatever the writer does
    // on closing is part of the comparison.
    static QByteArray Archivo(AlmacenPrueba& base, const QDate& fecha)
    {
        QBuffer buffer;
        EscritorAnsi escritor(&buffer);
        Bajas::CrearArchivo(base.Conexion(), fecha, escritor);
        escritor.Cerrar();
        return buffer.data();
    }

    // Employees of the import: one matched by Curp_2, a CURP held by two, one chosen
    // before with its own date and reason, and one nobody touches.
    static void EmpleadosImportar(AlmacenPrueba& base)
    {
        base.AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        base.AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", "ERRB800101HDFXXX09");
        base.AgregarEmpleado("0000000003", "DUPL800101HDFXXX03");
        // Shares the CURP of employee 3 through Curp_2, but has a workbook row under its own Curp
        // as well, so the results of the two rows can be told apart.
        base.AgregarEmpleado("0000000004", "OTRA800101HDFXXX04", "DUPL800101HDFXXX03");
        const qlonglong previo = base.AgregarEmpleado("0000000005", "PREV800101HDFXXX05");
        base.Ejecutar("UPDATE Empleados SET Elegido = 1, FechaBaja = '2020-01-01', "
                      "MotivoBaja = 7 WHERE IdEmpleado = ?",
                      {previo});
        // The empty Curp_2 is deliberate bait: a row without CURP that was looked up as "" would
        // choose this employee, whose expected state is 0|-|-.
        base.AgregarEmpleado("0000000006", "NADA800101HDFXXX06", "");
        base.AgregarEmpleado("0000000007", "SINF800101HDFXXX07");
    }

    QString Libro()
    {
        const QString ruta = m_dir.filePath("bajas.xlsx");
        if (QFile::exists(ruta)) return ruta;
        CrearLibro(
            ruta,
            {{"Bajas",
              {{"CURP", "FECHA", "MOTIVO"},
               {"AAAA800101HDFXXX01", QDate(2025, 12, 31), 3.0},
               {"ERRB800101HDFXXX09", "15/01/2026", 2.5},
               {"ZZZZ000000HDFXXX00", QDate(2026, 1, 1), 1.0},
               {"dupl800101hdfxxx03", QDate(2026, 2, 1), QVariant()},
               {"OTRA800101HDFXXX04", "  ", "12"},
               {"SINF800101HDFXXX07", QVariant(), 1.5},
               // No CURP: listed as an empty line, not the empty Curp_2.
               {QVariant(), QDate(2026, 3, 1), 5.0}}},
             {"Mala",
              {{"CURP", "FECHA", "MOTIVO"},
               {"AAAA800101HDFXXX01", QDate(2025, 12, 31), 3.0},
               {"BBBB800101HDFXXX02", "mañana", 1.0},
               {"DUPL800101HDFXXX03", QDate(2026, 2, 1), 4.0}}},
             {"MotivoMalo",
              {{"CURP", "FECHA", "MOTIVO"}, {"AAAA800101HDFXXX01", QDate(2025, 12, 31), "doce"}}},
             // Formulas no program calculated.
             {"Formula",
              {{"CURP", "FECHA", "MOTIVO"},
               {"AAAA800101HDFXXX01", QDate(2025, 12, 31), 3.0},
               {"BBBB800101HDFXXX02", QDate(2026, 1, 2),
                QVariant::fromValue(FormulaSinResultado{"C2+1"})}}},
             {"FechaFormula",
              {{"CURP", "FECHA", "MOTIVO"},
               {"AAAA800101HDFXXX01", QVariant::fromValue(FormulaSinResultado{"TODAY()"}), 3.0}}},
             {"UnaColumna", {{"CURP"}, {"AAAA800101HDFXXX01"}, {"BBBB800101HDFXXX02"}}}});
        return ruta;
    }

    QStringList Importar(AlmacenPrueba& base, const QString& hoja)
    {
        LibroExcel libro(Libro(), LimitesLectura());
        auto tabla = libro.AbrirHoja(hoja);
        QStringList faltantes;
        Bajas::Importar(base.Conexion(), *tabla, [&](const QString& l) { faltantes << l; });
        return faltantes;
    }

    // Elegido|FechaBaja|MotivoBaja of every employee, "-" for no value.
    static QStringList Estado(AlmacenPrueba& base)
    {
        QStringList filas;
        QSqlQuery q(base.Conexion().Base());
        q.exec("SELECT Elegido, FechaBaja, MotivoBaja FROM Empleados ORDER BY IdEmpleado");
        // Keeps a null apart from a stored 0: a chosen employee without a reason cell reads
        // "1|2026-02-01|0", an untouched one "0|-|-".
        auto texto = [](const QVariant& v) { return v.isNull() ? QString("-") : v.toString(); };
        while (q.next())
            filas << texto(q.value(0)) + "|" + texto(q.value(1)) + "|" + texto(q.value(2));
        return filas;
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotoresYLecturas(); }

    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    // Compares the whole file with hand-built lines for three chosen employees and one who isn't
    // chosen, then checks single positions, so a shifted field shows up by its column.
    void archivo()
    {
        AlmacenPrueba base(MotorPrueba());
        Encabezado(base);
        const QString alta = "INSERT INTO Empleados (Rfc, Curp, NSS, Apaterno, Amaterno, Nombres, "
                             "Fecha_nac, Sexo, FechaIngreso, FechaBaja, MotivoBaja, Elegido) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // The RFC is stored with a blank on either side, 14 characters; the record trims it to 12
        // and pads it to 13.
        base.Ejecutar(alta,
                      {" GOMA800305AB ", "GOMA800305MDFRRN01", "12345678901", "GÓMEZ", "MARTÍNEZ",
                       "ANA MARÍA", "1980-03-05", "F", "2005-01-16", "2025-12-31", 3, 1});
        // Not chosen: no record, though it has a date and a reason.
        base.Ejecutar(alta, {"NOES800101AB1", "NOES800101HDFXXX02", "1", "A", "B", "C",
                             "1980-01-01", "M", "2000-01-01", "2025-01-01", 5, 0});
        // The birth date is stored with a time, which must not reach the file: 19750210 is
        // expected. The ten-character RFC gets three blanks.
        base.Ejecutar(alta,
                      {"LOPJ750210", "LOPJ750210HDFPRN02", "98765432101", "LÓPEZ", "PÉREZ", "JUAN",
                       "1975-02-10 08:30:00", "M", "1999-09-01", "2026-01-15", 12, 1});
        // Chosen only by the selection: no birth date, termination date or reason.
        base.Ejecutar(alta, {"SOLO900101XY1", "SOLO900101HDFXXX04", "11111111111", "SOLO", "",
                             QVariant(), QVariant(), "M", "2010-05-01", QVariant(), QVariant(), 1});

        const QString h = Cabecera("20260131", "000000003");
        // 570 characters come from the fixed-width parts and 46 from the fields written as stored,
        // so a longer stored value would lengthen the line.
        QCOMPARE(h.size(), 570 + 46);
        const QString cola = "T" + Blancos(440);
        const QString r1 = "B"
                           "GOMA800305AB "
                           "GOMA800305MDFRRN01"
                           "12345678901"
                           "GÓMEZ" +
                           Blancos(35) + "MARTÍNEZ" + Blancos(32) + "ANA MARÍA" + Blancos(31) +
                           "19800305"
                           "F"
                           "20050116"
                           "20251231"
                           "3" +
                           cola;
        const QString r2 = "B"
                           "LOPJ750210   "
                           "LOPJ750210HDFPRN02"
                           "98765432101"
                           "LÓPEZ" +
                           Blancos(35) + "PÉREZ" + Blancos(35) + "JUAN" + Blancos(36) +
                           "19750210"
                           "M"
                           "19990901"
                           "20260115"
                           "12" +
                           cola;
        // Missing values still fill their places: a null date becomes 18991230, a null reason 0,
        // and empty names 40 blanks apiece.
        const QString r3 = "B"
                           "SOLO900101XY1"
                           "SOLO900101HDFXXX04"
                           "11111111111"
                           "SOLO" +
                           Blancos(36 + 40 + 40) +
                           "18991230"
                           "M"
                           "20100501"
                           "18991230"
                           "0" +
                           cola;
        // The reason isn't padded, so the record length follows its digits: 189 characters up to a
        // one-digit reason, then T and 440 blanks make 630. With reason 12 it is 631.
        QCOMPARE(r1.size(), 630);
        QCOMPARE(r2.size(), 631);
        const QByteArray datos = Archivo(base, QDate(2026, 1, 31));
        // toLatin1 can stand in for Windows-1252 here because the accented letters used have the
        // same byte in both. The last record ends in CRLF too.
        QCOMPARE(datos, (h + "\r\n" + r1 + "\r\n" + r2 + "\r\n" + r3 + "\r\n").toLatin1());
        // The positions of the record table, counted from 1 in the first record.
        const QByteArray primero = datos.split('\n').at(1);
        // Offsets count from 0: 1 + 13 + 18 + 11 puts Apaterno at 43, and three names of 40 put
        // the birth date at 163.
        QCOMPARE(primero.mid(163, 8), QByteArray("19800305"));
        QCOMPARE(primero.at(171), 'F');
        QCOMPARE(primero.mid(172, 8), QByteArray("20050116"));
        QCOMPARE(primero.at(43), 'G');        // Apaterno at 44
        QCOMPARE(primero.at(44), char(0xD3)); // Ó in Windows-1252
    }

    // With nobody chosen the export still succeeds and writes the header alone, with both counts
    // at zero. The date is a leap day.
    void nadieElegido()
    {
        AlmacenPrueba base(MotorPrueba());
        Encabezado(base);
        base.AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        QCOMPARE(Bajas::ContarElegidos(base.Conexion()), 0);
        QCOMPARE(Archivo(base, QDate(2024, 2, 29)),
                 (Cabecera("20240229", "000000000") + "\r\n").toLatin1());
    }

    void importa()
    {
        AlmacenPrueba base(MotorPrueba());
        EmpleadosImportar(base);
        // By Curp_2 with a text date and 2.5 rounded; the first of two holders with no
        // reason; a blank text date and a text reason; the earlier choice kept; nobody
        // else chosen; no date cell and 1.5 rounded.
        const QStringList esperado{"1|2025-12-31|3", "1|2026-01-15|3", "1|2026-02-01|0", "1|-|12",
                                   "1|2020-01-01|7", "0|-|-",          "1|-|2"};
        // Two lines come back: the CURP that no employee has and an empty one for the row without
        // CURP.
        QCOMPARE(Importar(base, "Bajas"), (QStringList{"ZZZZ000000HDFXXX00", ""}));
        QCOMPARE(Estado(base), esperado);
        // Loading it again writes the same values.
        QCOMPARE(Importar(base, "Bajas"), (QStringList{"ZZZZ000000HDFXXX00", ""}));
        QCOMPARE(Estado(base), esperado);
    }

    // A cell that cannot be read stops the load, naming it and saying what stayed; a sheet
    // without the date and reason columns changes nothing.
    void celdaQueNoConvierte_data()
    {
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<QStringList>("enMensaje");
        QTest::addColumn<QStringList>("estado");
        const QStringList intactos{"0|-|-", "0|-|-", "1|2020-01-01|7", "0|-|-", "0|-|-"};
        const QString uno = "\nQuedó actualizado 1 empleado, de la fila 2 del libro.";
        const QString ninguno = "\nNo quedó actualizado ningún empleado.";
        QTest::newRow("fecha") << "Mala"
                               << QStringList{"\"Mala\"", "fila 3", "columna B", "fecha", uno}
                               << (QStringList{"1|2025-12-31|3", "0|-|-"} + intactos);
        QTest::newRow("motivo") << "MotivoMalo"
                                << QStringList{"\"MotivoMalo\"", "fila 2", "columna C", "entero",
                                               ninguno}
                                << (QStringList{"0|-|-", "0|-|-"} + intactos);
        QTest::newRow("motivo con fórmula sin resultado")
            << "Formula"
            << QStringList{"\"Formula\", fila 3, columna C (MOTIVO): la celda tiene una fórmula",
                           uno}
            << (QStringList{"1|2025-12-31|3", "0|-|-"} + intactos);
        QTest::newRow("fecha con fórmula sin resultado")
            << "FechaFormula"
            << QStringList{"\"FechaFormula\", fila 2, columna B (FECHA): la celda tiene una "
                           "fórmula",
                           ninguno}
            << (QStringList{"0|-|-", "0|-|-"} + intactos);
        QTest::newRow("una columna")
            << "UnaColumna"
            << QStringList{"La hoja \"UnaColumna\" tiene 1 columna y se necesitan 3; faltan las "
                           "columnas B (fecha de baja), C (motivo de baja). Cada columna lleva su "
                           "título "
                           "en la primera fila de la hoja."}
            << (QStringList{"0|-|-", "0|-|-"} + intactos);
    }

    void celdaQueNoConvierte()
    {
        QFETCH(QString, hoja);
        QFETCH(QStringList, enMensaje);
        QFETCH(QStringList, estado);
        AlmacenPrueba base(MotorPrueba());
        EmpleadosImportar(base);
        try {
            Importar(base, hoja);
            QFAIL("se esperaba un error");
        } catch (const ErrorOperacion& e) {
            for (const QString& parte : enMensaje)
                QVERIFY2(e.Mensaje().contains(parte), qPrintable(e.Mensaje()));
        }
        // The employees before the bad cell stay updated; its row and the later ones do not.
        QCOMPARE(Estado(base), estado);
    }

    // A sheet that names the employees in no order of theirs, some twice and some not at
    // all, is written a group at a time in the order of the store: each employee ends with
    // its last row's values, the rows not found are listed in the sheet's order, and a cell
    // that stops the load (in the first group, or in a later one) keeps every row before it
    // and none after.
    void cargaBarajada_data()
    {
        QTest::addColumn<int>("mala"); // the data row with a date that is no date; 0: none
        QTest::newRow("entera") << 0;
        QTest::newRow("falla en el primer grupo") << 300;
        QTest::newRow("falla en un grupo posterior") << 2000;
    }

    void cargaBarajada()
    {
        QFETCH(int, mala);
        constexpr int kEmpleados = 600;
        constexpr int kFilas = 3000;
        AlmacenPrueba base(MotorPrueba());
        base.Conexion().IniciarGrupo();
        for (int e = 0; e < kEmpleados; ++e)
            base.AgregarEmpleado(QString::number(e + 1),
                                 QStringLiteral("BAJA%1HDFXXX00").arg(e, 6, 10, QLatin1Char('0')));
        base.Conexion().ConfirmarGrupo();
        QList<QVariantList> filas{{"CURP", "FECHA", "MOTIVO"}};
        QStringList faltantes;
        QStringList estado(kEmpleados, "0|-|-");
        qint64 escritas = 0;
        int ultima = 0;
        for (int n = 1; n <= kFilas; ++n) {
            const QDate fecha = QDate(2000, 1, 1).addDays(n);
            if (n % 37 == 0) {
                const QString curp =
                    QStringLiteral("NADIE%1HDFXXX00").arg(n, 5, 10, QLatin1Char('0'));
                filas.append({curp, fecha, 1.0});
                if (!mala || n < mala) faltantes << curp;
                continue;
            }
            // Scattered over the employees, each named about five times.
            const int e = (n * 389) % kEmpleados;
            filas.append({QStringLiteral("BAJA%1HDFXXX00").arg(e, 6, 10, QLatin1Char('0')),
                          n == mala ? QVariant("mañana") : QVariant(fecha), double(n % 90)});
            if (mala && n >= mala) continue;
            estado[e] = QStringLiteral("1|%1|%2").arg(fecha.toString(Qt::ISODate)).arg(n % 90);
            ++escritas;
            ultima = n + 1; // the sheet's row: the titles are the first
        }
        const QString ruta = m_dir.filePath("barajada.xlsx");
        QFile::remove(ruta);
        CrearLibro(ruta, {{"Bajas", filas}});
        LibroExcel libro(ruta, LimitesLectura());
        auto tabla = libro.AbrirHoja("Bajas");
        QStringList listados;
        try {
            Bajas::Importar(base.Conexion(), *tabla, [&](const QString& l) { listados << l; });
            QVERIFY(!mala);
        } catch (const ErrorOperacion& e) {
            QVERIFY2(mala, qPrintable(e.Mensaje()));
            QVERIFY2(e.Mensaje().endsWith(QStringLiteral("\nQuedaron actualizados %1 empleados, de "
                                                         "las filas del libro hasta la %2.")
                                              .arg(escritas)
                                              .arg(ultima)),
                     qPrintable(e.Mensaje()));
        }
        QCOMPARE(listados, faltantes);
        QCOMPARE(Estado(base), estado);
    }

    // Runs the same import and export as commands and pins the exit codes: 0 when the work is
    // done, 1 when it fails, 2 when the arguments are wrong.
    void cli()
    {
        AlmacenPrueba base(MotorPrueba());
        EmpleadosImportar(base);
        Encabezado(base);
        const QStringList bd{"--base", base.Ruta()};
        ResultadoCli r = CorrerCli(bd + QStringList{"importar", "bajas", Libro()});
        QCOMPARE(r.codigo, 0);
        // Unmatched CURPs go to standard output, one per line; the second line is the row without
        // CURP. No --hoja is given, and the sheet read is "Bajas".
        QCOMPARE(r.salida, QByteArray("ZZZZ000000HDFXXX00\n\n"));
        QCOMPARE(Estado(base).first(), QString("1|2025-12-31|3"));

        r = CorrerCli(bd + QStringList{"importar", "bajas", Libro(), "--hoja", "Mala"});
        QCOMPARE(r.codigo, 1);
        // A failure is reported as a single line on the error output.
        QCOMPARE(r.errores.count('\n'), 1);
        QVERIFY(r.errores.contains("fila 3"));
        QCOMPARE(
            CorrerCli(bd + QStringList{"importar", "bajas", Libro(), "--hoja", "NoExiste"}).codigo,
            1);
        QCOMPARE(CorrerCli(bd + QStringList{"importar", "bajas"}).codigo, 2);

        const QString archivo = m_dir.filePath("bajas.txt");
        r = CorrerCli(bd + QStringList{"exportar", "bajas", "--fecha", "2026-01-31", archivo});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.salida.isEmpty());
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Archivo reads the base as the two imports left it, so both sides describe the same
        // employees.
        QCOMPARE(f.readAll(), Archivo(base, QDate(2026, 1, 31)));

        // Wrong arguments must be caught before the output is opened, so this file must not exist
        // after either call. The day/month/year form accepted in a workbook cell is rejected for
        // --fecha.
        const QString nada = m_dir.filePath("nada.txt");
        QCOMPARE(
            CorrerCli(bd + QStringList{"exportar", "bajas", "--fecha", "31/01/2026", nada}).codigo,
            2);
        QCOMPARE(CorrerCli(bd + QStringList{"exportar", "bajas", nada}).codigo, 2);
        QVERIFY(!QFile::exists(nada));
        // A folder that does not exist: the work fails.
        QCOMPARE(CorrerCli(bd + QStringList{"exportar", "bajas", "--fecha", "2026-01-31",
                                            m_dir.filePath("no/hay/carpeta.txt")})
                     .codigo,
                 1);
    }

    // exportar writes no file through a symbolic link planted at SALIDA, to a file of someone
    // else's or dangling: exit 1, and nothing is written anywhere.
    void exportarNoSigueEnlaces_data()
    {
        QTest::addColumn<int>("apunta");
        QTest::newRow("enlace a un archivo") << int(EnlacePlantado::AUnArchivo);
        QTest::newRow("enlace colgante") << int(EnlacePlantado::ANada);
    }

    void exportarNoSigueEnlaces()
    {
        QFETCH(int, apunta);
        AlmacenPrueba base(MotorPrueba());
        EmpleadosImportar(base);
        Encabezado(base);
        base.Ejecutar("UPDATE Empleados SET Elegido = 1");
        const EnlacePlantado enlace("salida.txt", EnlacePlantado::Apunta(apunta));
        const ResultadoCli r = CorrerCli(
            {"--base", base.Ruta(), "exportar", "bajas", "--fecha", "2026-01-31", enlace.Ruta()});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(QString::fromUtf8(r.errores), enlace.Mensaje() + '\n');
        QVERIFY2(enlace.Alterado().isEmpty(), qPrintable(enlace.Alterado()));
    }
};

// Nothing here opens a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstBajas)
#include "tst_bajas.moc"
