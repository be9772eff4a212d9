/*
 * Runs the command-line program's libro order on small workbooks, most of them built in memory,
 * and checks the text it prints, its errors and its exit codes. A test saves a workbook in the
 * shared temporary folder, passes its path to EjecutarCli and compares the answer. The global data
 * repeats the tests per database engine, and those that need no database run just on SQLite. The
 * last test sends one sheet through both libro and importar siri, so that the printed text can be
 * held against the stored values.
 */
#include "AlmacenPrueba.h"
#include "CliPrueba.h"
#include "FormasLibro.h"

#include "caminos/ULayout.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// QTest keeps column values by metatype, so this makes FormaLibro usable in addColumn and QFETCH.
// It has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FormaLibro)

namespace
{
using namespace FormasLibroDetalle;

// Gives back the full path, or a null string if the file cannot be opened or takes fewer bytes
// than given. The file closes when f goes out of scope, before the caller hands the path to
// another process.
QString Guardar(const QTemporaryDir& dir, const QString& nombre, const QByteArray& datos)
{
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size()) return {};
    return ruta;
}

// The newline that ends the output leaves one empty piece after the split, which is dropped, so
// empty output gives an empty list. Just one piece goes: a blank last line that was really printed
// still counts.
QStringList Lineas(const QByteArray& salida)
{
    QStringList l = QString::fromUtf8(salida).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// The columns of a SIRI sheet, in the import's order after the three that find the employee.
const QStringList kSiri{"Curp",         "Nombres",   "Apaterno",     "Fecha_nac", "Entidad_Nac",
                        "EdoCivil",     "Sexo",      "Domicilio",    "Colonia",   "Poblacion",
                        "CodPos",       "Entidad",   "Nombramiento", "RegAfore",  "FechaIngreso",
                        "FechaCot",     "CredFov",   "DiasCot",      "DiasInc",   "DiasAus",
                        "SueldoBasCot", "SueldoRCV", "AhorroSol",    "ImpAhoSol"};

// One cell of a .NET-style export: each in a row element of its own.
QByteArray Sola(int fila, int columna, const QByteArray& atributos, const QByteArray& cuerpo)
{
    // Column letters have no zero digit, hence the n - 1 in each step. Index 0 gives A and 25
    // gives Z; index 26 starts at n = 27, puts A, goes on with n = 1 and puts another A, giving
    // AA.
    QByteArray ref;
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        ref.prepend(char('A' + (n - 1) % 26));
    const QByteArray r = QByteArray::number(fila);
    return "<row r=\"" + r + "\"><c r=\"" + ref + r + "\"" + atributos + ">" + cuerpo +
           "</c></row>";
}
} // namespace

// valtiner-cli libro: the sheets, and one sheet as the imports read it.
class TstCliLibro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void formas_data();
    void formas();
    void uso();
    void comoLaImportacion();

private:
    QTemporaryDir m_dir;
};

void TstCliLibro::formas_data()
{
    QTest::addColumn<FormaLibro>("forma");
    for (const FormaLibro& f : FormasLibro())
        QTest::newRow(qPrintable(f.nombre)) << f;
}

void TstCliLibro::formas()
{
    QFETCH(FormaLibro, forma);
    if (MotorPrueba() != QLatin1String(kSqlite)) QSKIP("no usa la base");
    const QString ruta = Guardar(m_dir, forma.nombre + QStringLiteral(".xlsx"), forma.libro);
    int codigo = -1;
    QByteArray errores;
    // The second run overwrites codigo and errores, so the checks below judge the run with --hoja.
    // Of this first run just the printed text is compared.
    const QByteArray hojas = EjecutarCli({"libro", ruta}, &codigo, &errores);
    const QByteArray hoja = EjecutarCli({"libro", ruta, "--hoja", "datos"}, &codigo, &errores);
    if (!forma.error.isEmpty()) {
        QCOMPARE(codigo, 1);
        QVERIFY2(QString::fromUtf8(errores).contains(forma.error), errores.constData());
        // A refused workbook must not print part of the sheet before failing.
        QVERIFY(hoja.isEmpty());
        return;
    }
    QCOMPARE(codigo, 0);
    QCOMPARE(Lineas(hojas), forma.hojas);
    QCOMPARE(Lineas(hoja), forma.lineas);
}

void TstCliLibro::uso()
{
    if (MotorPrueba() != QLatin1String(kSqlite)) QSKIP("no usa la base");
    const QString ruta = Guardar(m_dir, QStringLiteral("uso.xlsx"), FormasLibro().first().libro);
    int codigo = -1;
    QByteArray errores;
    EjecutarCli({"libro"}, &codigo, &errores);
    // Wrong usage ends with 2, while a workbook or sheet that cannot be read ends with 1.
    QCOMPARE(codigo, 2);
    QVERIFY(errores.contains("Falta el libro de Excel"));
    EjecutarCli({"libro", ruta, "--hoja", "Otra"}, &codigo, &errores);
    QCOMPARE(codigo, 1);
    QCOMPARE(errores, QByteArray("No existe la hoja \"Otra\" en el libro \"uso.xlsx\".\n"));
    EjecutarCli({"libro", m_dir.filePath("no-hay.xlsx")}, &codigo, &errores);
    QCOMPARE(codigo, 1);
    QVERIFY(errores.startsWith("No se puede abrir el archivo \"no-hay.xlsx\""));
    // A changed byte deep in the sheet: refused before any line is written.
    QByteArray filas = Titulos("N");
    for (int i = 2; i < 400; ++i)
        filas += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" + QByteArray::number(i * 7) +
                 "</v></c></row>";
    const QByteArray volteado =
        BitVolteado(ZipMemoria(Paquete(Hoja(filas))), "xl/worksheets/sheet1.xml");
    QVERIFY(!volteado.isEmpty());
    const QByteArray salida = EjecutarCli(
        {"libro", Guardar(m_dir, QStringLiteral("volteado.xlsx"), volteado), "--hoja", "Datos"},
        &codigo, &errores);
    QCOMPARE(codigo, 1);
    QCOMPARE(salida, QByteArray());
    QVERIFY2(errores.startsWith("El libro \"volteado.xlsx\" está dañado"), errores.constData());
    // The name ends in .xlsx but the content is plain text, so the refusal has to come from what
    // the file holds.
    const QString texto = Guardar(m_dir, QStringLiteral("texto.xlsx"), "no soy un libro");
    EjecutarCli({"libro", texto}, &codigo, &errores);
    QCOMPARE(codigo, 1);
    QCOMPARE(errores, QByteArray("El archivo \"texto.xlsx\" no es un libro de Excel (.xlsx).\n"));
}

// A SIRI sheet in the shapes a .NET export and a Strict save write: what `libro` prints of
// its row is what `importar siri` stores, after the rounding each field takes.
void TstCliLibro::comoLaImportacion()
{
    QFETCH_GLOBAL(QString, motor);
    SALTAR_SIN_SERVIDOR(motor);
    AlmacenPrueba base(MotorPrueba());
    // This CURP is also shared string 0 of the sheet, which ties row 2 to this employee. It is the
    // first one in a new store, hence IdEmpleado = 1 in guardado.
    base.AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
    // The title cells carry no reference, so their columns follow from their order alone.
    QByteArray filas = "<row r=\"1\">";
    for (const QString& t : kSiri)
        filas += "<c t=\"inlineStr\"><is><t>" + t.toUtf8() + "</t></is></c>";
    filas += "</row>";
    // Attributes and body of each cell, by column name. Nombres and Domicilio hold a stray value
    // beside the inline text, and the text must win. Poblacion names no shared string and must
    // read as empty, not as string 0.
    const QHash<QString, std::pair<QByteArray, QByteArray>> celdas{
        {"Curp", {" t=\"s\"", "<v>0</v>"}},
        {"Nombres", {" t=\"inlineStr\"", "<v>9</v><is><t>JUAN</t></is>"}},
        {"Fecha_nac", {" t=\"d\"", "<v>1980-01-02T23:59:59.9999</v>"}},
        {"Entidad_Nac", {"", "<v>14.5</v>"}},
        {"EdoCivil", {" t=\"inlineStr\"", "<is><t>1</t></is>"}},
        {"Poblacion", {" t=\"s\"", "<v/>"}},
        {"Domicilio", {" t=\"inlineStr\"", "<v>1.0</v><is><t>CALLE 1.</t></is>"}},
        {"Colonia", {" t=\"s\"", "<v>1</v>"}},
        {"FechaIngreso", {" t=\"d\"", "<v>1900-02-27</v>"}},
        {"FechaCot", {" s=\"1\"", "<v>45292.75</v>"}},
        {"DiasCot", {" t=\"inlineStr\"", "<is><t>61</t></is>"}},
        {"SueldoBasCot", {"", "<v>1234.56789</v>"}},
        {"SueldoRCV", {" t=\"d\"", "<v>PT36H</v>"}},
        {"AhorroSol", {" s=\"2\"", "<v>2</v>"}},
    };
    // Goes through kSiri because a QHash has no fixed order. Columns without an entry get no cell,
    // so the reference decides the place: Fecha_nac is index 3 and lands in D2 although C2 is
    // absent. The cells come in separate row elements, all numbered 2, which must be joined into
    // one printed line.
    for (int i = 0; i < kSiri.size(); ++i)
        if (celdas.contains(kSiri[i]))
            filas += Sola(2, i, celdas[kSiri[i]].first, celdas[kSiri[i]].second);
    // The s attribute of a cell is a position in cellXfs: 1 is the built-in date and time format
    // 22, and 2 is the custom format of elapsed hours. A cell without s takes position 0, the
    // general format.
    const QByteArray estilos =
        "<styleSheet xmlns=\"" + kNs +
        "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/></numFmts><cellXfs>"
        "<xf numFmtId=\"0\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
    const QString ruta =
        Guardar(m_dir, QStringLiteral("siri.xlsx"),
                ZipMemoria(Paquete(Hoja(filas),
                                   "<si><t>AAAA800101HDFXXX01</t></si><si><t>CENTRO</t>"
                                   "</si>",
                                   estilos)));
    int codigo = -1;
    const QStringList lineas = Lineas(EjecutarCli({"libro", ruta, "--hoja", "Datos"}, &codigo));
    QCOMPARE(codigo, 0);
    QCOMPARE(lineas.size(), 2);
    QCOMPARE(lineas[0].split(QLatin1Char('\t')), kSiri);
    // A data line starts with its row number, which the title line lacks. Taking it off lines the
    // fields up with kSiri.
    QStringList campos = lineas[1].split(QLatin1Char('\t'));
    QCOMPARE(campos.takeFirst(), QStringLiteral("2"));
    QHash<QString, QString> visto;
    for (int i = 0; i < kSiri.size(); ++i)
        visto.insert(kSiri[i], campos.value(i));
    // What Excel shows, worked out by hand.
    QCOMPARE(visto["Nombres"], QStringLiteral("JUAN"));
    // The time is a tenth of a millisecond short of midnight, so rounding carries it into the next
    // day.
    QCOMPARE(visto["Fecha_nac"], QStringLiteral("1980-01-03"));
    QCOMPARE(visto["Domicilio"], QStringLiteral("CALLE 1."));
    QCOMPARE(visto["Poblacion"], QString());
    // Counted from 1899-12-30, 27 February 1900 is serial 59. Excel counts 1 January 1900 as 1, so
    // it shows 59 as 28 February.
    QCOMPARE(visto["FechaIngreso"], QStringLiteral("1900-02-28"));
    // Serial 45292 is 2024-01-01, and .75 of a day is 18 hours.
    QCOMPARE(visto["FechaCot"], QStringLiteral("2024-01-01 18:00:00"));
    // A duration is held in days: 36 hours / 24 = 1.5.
    QCOMPARE(visto["SueldoRCV"], QStringLiteral("1.5"));
    // Elapsed hours are not a date, so the 2 stays a number instead of becoming a day of January
    // 1900.
    QCOMPARE(visto["AhorroSol"], QStringLiteral("2"));

    QByteArray errores;
    EjecutarCli({"--base", base.Ruta(), "importar", "siri", ruta, "--hoja", "Datos"}, &codigo,
                &errores);
    QVERIFY2(codigo == 0, errores.constData());
    const auto guardado = [&](const QString& campo) {
        return base.Valor(
            QStringLiteral("SELECT %1 FROM Empleados WHERE IdEmpleado = 1").arg(campo));
    };
    for (const QString texto : {"Domicilio", "Colonia", "DiasCot", "EdoCivil"})
        QCOMPARE(guardado(texto).toString(), visto[texto]);
    QCOMPARE(guardado("Poblacion").toString(), QString());
    // The store keeps just the day, so the time printed for FechaCot is cut off after ten
    // characters.
    for (const QString fecha : {"Fecha_nac", "FechaIngreso", "FechaCot"})
        QCOMPARE(guardado(fecha).toString(), visto[fecha].left(10));
    // Halves round away from zero: 14.5 is stored as 15.
    for (const QString entero : {"Entidad_Nac", "AhorroSol"})
        QCOMPARE(guardado(entero).toLongLong(), std::llround(visto[entero].toDouble()));
    for (const QString importe : {"SueldoBasCot", "SueldoRCV"})
        QCOMPARE(guardado(importe).toDouble(), ImporteMoneda(visto[importe].toDouble()));
}

QTEST_GUILESS_MAIN(TstCliLibro)
#include "tst_clilibro.moc"
