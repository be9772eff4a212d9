/*
 * Builds small and large xlsx packages in memory, opens them with LibroExcel and checks what
 * HojaExcel gives back: text, numbers, dates, row numbers and error messages. The helpers chain
 * together: Hoja and ConTitulos write a sheet part, PartesMinimas sets it among the other parts of
 * a workbook, Zip packs them, and the bytes go to the LibroExcel constructor. A sheet is opened by
 * name, which takes its title row, and then Siguiente moves to each data row before its cells are
 * read. Failures arrive as ErrorOperacion, whose message the tests compare in part or whole.
 * Several tests read the same bytes under different LimitesLibro values and require the same
 * outcome from each.
 */
#include "FormasLibro.h"
#include "LibrosPrueba.h"
#include "ZipMemoria.h"
#include "base/ErrorOperacion.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"
#include "xlsx/VistaHoja.h"

#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <xlsxwriter.h>

// Lets a FormaLibro travel inside a QVariant, which is how QTest::addColumn and QFETCH hand each
// shape from formas_data to formas.
Q_DECLARE_METATYPE(FormaLibro)

namespace
{
using Partes = QList<std::pair<QString, QByteArray>>;

const QByteArray kNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the xmlns:r of the workbook part and as the default base of Relaciones. The
// Strict package in estructura_data replaces both with its own address, and the two must agree
// within a package.
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Pass false for comprimir when a test edits a part's text after packing: the bytes are then
// stored as they are, so a search such as indexOf("fila14998<") can find them in the archive.
QByteArray Zip(const Partes& partes, bool comprimir = true)
{
    return ZipMemoria(partes, comprimir);
}

// The order of the list matters: the workbooks here cite its entries as rId1, rId2 and so on by
// position, so moving an entry points a sheet name at another part.
QByteArray Relaciones(const QList<std::pair<QByteArray, QByteArray>>& lista,
                      const QByteArray& base = kRel)
{
    return FormasLibroDetalle::Rels(lista, base);
}

// The text in antes lands inside the worksheet element but ahead of sheetData, where elements such
// as dimension and sheetViews belong.
QByteArray Hoja(const QByteArray& filas, const QByteArray& antes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kNs + "\">" + antes +
           "<sheetData>" + filas + "</sheetData></worksheet>";
}

// A workbook of one sheet "Hoja1", with optional shared strings, styles and workbookPr.
Partes PartesMinimas(const QByteArray& hoja, const QByteArray& cadenas = {},
                     const QByteArray& estilos = {}, const QByteArray& libroPr = {})
{
    // The worksheet stays first so that it answers to the rId1 cited by the workbook part below.
    // The optional relationships are appended after it and leave that id alone.
    QList<std::pair<QByteArray, QByteArray>> rels{{"worksheet", "worksheets/sheet1.xml"}};
    if (!cadenas.isEmpty())
        rels.append(std::pair<QByteArray, QByteArray>("sharedStrings", "sharedStrings.xml"));
    if (!estilos.isEmpty()) rels.append(std::pair<QByteArray, QByteArray>("styles", "styles.xml"));
    // Tests reach into this list by position: index 1 is the workbook part, which some of them
    // edit, and mid(0, 3) keeps everything but the sheet. Keep the four parts in this order.
    Partes p{{"_rels/.rels", Relaciones({{"officeDocument", "xl/workbook.xml"}})},
             {"xl/workbook.xml", "<workbook xmlns=\"" + kNs + "\" xmlns:r=\"" + kRel + "\">" +
                                     libroPr +
                                     "<sheets><sheet name=\"Hoja1\" sheetId=\"1\" "
                                     "r:id=\"rId1\"/></sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels", Relaciones(rels)},
             {"xl/worksheets/sheet1.xml", hoja}};
    // Optional parts go at the end so the positions of the first four hold. With an empty argument
    // neither the part nor its relationship exists, which is how a workbook without shared strings
    // is made.
    if (!cadenas.isEmpty()) p.append({"xl/sharedStrings.xml", cadenas});
    if (!estilos.isEmpty()) p.append({"xl/styles.xml", estilos});
    return p;
}

// A cell with t="s" cites an item by its position here, counted from 0. No count attributes are
// written, so the reader has to manage without them.
QByteArray Cadenas(const QByteArray& items)
{
    return "<sst xmlns=\"" + kNs + "\">" + items + "</sst>";
}

// A plain xf is put in first, so s="0" is a cell with no special format and the caller's own xfs
// begin at s="1".
QByteArray Estilos(const QByteArray& formatos, const QByteArray& xfs)
{
    return "<styleSheet xmlns=\"" + kNs + "\"><numFmts>" + formatos +
           "</numFmts><cellXfs><xf numFmtId=\"0\"/>" + xfs + "</cellXfs></styleSheet>";
}

// Header row with three titles, then the given rows.
QByteArray ConTitulos(const QByteArray& filas)
{
    // Three titles make the sheet three columns wide, and cells placed further right are not part
    // of what is read. The titles are inline strings, so this row needs no shared strings part.
    // The rows given should start at 2, or carry no number and follow on.
    return Hoja("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>c1</t></is></c>"
                "<c r=\"B1\" t=\"inlineStr\"><is><t>c2</t></is></c>"
                "<c r=\"C1\" t=\"inlineStr\"><is><t>c3</t></is></c></row>" +
                filas);
}

// Joins the cells of the first data row with '|', so a row holding 1 in A and 3 in C comes back as
// "1||3". Problems are returned as marked text rather than thrown, which makes the caller's
// QCOMPARE fail and show them.
QString PrimeraFila(LibroExcel& libro, int columnas = 3)
{
    // value(0) gives an empty name when the workbook lists no sheets, so this line fails in
    // AbrirHoja instead of indexing outside the list.
    auto hoja = libro.AbrirHoja(libro.Hojas().value(0));
    if (!hoja->Siguiente()) return QStringLiteral("<sin filas>");
    QStringList textos;
    // Handed to Utf8 as working space. It is declared outside the loop so that it outlives each
    // view taken there, should a view point into it.
    std::string espacio;
    for (int i = 0; i < columnas; ++i) {
        textos << hoja->Texto(i);
        // The UTF-8 form is the same text, and an empty cell is an empty text, not a null.
        const std::string_view utf8 = hoja->Utf8(i, espacio);
        // The pointer is tested first because an empty cell must still give a non-null view of
        // length 0; comparing bytes alone would not tell that from a null one.
        if (!utf8.data() ||
            QByteArray(utf8.data(), qsizetype(utf8.size())) != textos.last().toUtf8())
            return QStringLiteral("<Utf8 distinto en la columna %1>").arg(i);
    }
    return textos.join(QLatin1Char('|'));
}

// Reads everything a workbook holds, every cell in every form; returns the error, if any.
QString LeerTodo(const QByteArray& datos, const LimitesLibro& limites = {})
{
    // A null text means the whole workbook was read without an error. Exceptions other than
    // ErrorOperacion are let through, so they fail the calling test instead of passing for a
    // message. Column 3 lies past the three titles of ConTitulos, so reading beyond the sheet's
    // width is exercised too.
    try {
        LibroExcel libro(datos, QStringLiteral("prueba.xlsx"), limites);
        for (const QString& nombre : libro.Hojas()) {
            auto hoja = libro.AbrirHoja(nombre);
            while (hoja->Siguiente())
                for (int i = 0; i < 4; ++i)
                    hoja->Texto(i);
        }
        return {};
    } catch (const ErrorOperacion& e) {
        return e.Mensaje();
    }
}

// The CRC-32 that ZIP records carry, worked out bit by bit from the reflected polynomial
// 0xEDB88320. Empty data gives 0, since the starting value is all ones and the result is inverted.
quint32 Crc32(const QByteArray& datos)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : datos) {
        // The cast to an unsigned byte stops sign extension: where char is signed, a byte such as
        // 0xC3 would otherwise become 0xFFFFFFC3 and spoil the upper bits of the sum.
        crc ^= static_cast<quint8>(c);
        // 0 - (crc & 1) is either 0 or all ones, so the polynomial is applied just when the bit
        // shifted out is 1, with no branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A stored archive written with zip64 records throughout, as large-file writers do.
QByteArray Zip64(const Partes& partes)
{
    // The central directory is gathered in its own buffer while the parts are written, because it
    // must follow all of them yet needs the offset of each.
    QByteArray salida, central;
    QDataStream s(&salida, QIODevice::WriteOnly), c(&central, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, and ZIP fields are little-endian. Both
    // streams need the setting before their first field.
    s.setByteOrder(QDataStream::LittleEndian);
    c.setByteOrder(QDataStream::LittleEndian);
    for (const auto& [nombre, datos] : partes) {
        const QByteArray n = nombre.toUtf8();
        // Taken before the local header is written, so it is the position where this entry begins.
        // The central record below repeats it.
        const quint64 desplazamiento = static_cast<quint64>(salida.size());
        const quint32 crc = Crc32(datos);
        const auto largo = static_cast<quint64>(datos.size());
        // Local header with method 0 (stored) and the flag for a UTF-8 name. Both 32-bit sizes are
        // 0xFFFFFFFF, which tells a reader to take the real ones from the zip64 extra field. The
        // closing 20 is the length of that field: 2 bytes of id, 2 of length and two 8-byte sizes.
        s << quint32(0x04034b50) << quint16(45) << quint16(0x0800) << quint16(0) << quint16(0)
          << quint16(0x21) << crc << quint32(0xFFFFFFFF) << quint32(0xFFFFFFFF) << quint16(n.size())
          << quint16(20);
        s.writeRawData(n.constData(), n.size());
        // Uncompressed size and then compressed size; they are equal because the data is stored.
        // The 16 counts just these two values, without the 4 bytes of id and length before them.
        s << quint16(1) << quint16(16) << largo << largo;
        s.writeRawData(datos.constData(), datos.size());
        // The central record hides the entry's offset behind 0xFFFFFFFF as well, so its extra
        // field is 8 bytes longer than the local one: 4 + 3 * 8 = 28, with 24 given as the length
        // of its body.
        c << quint32(0x02014b50) << quint16(45) << quint16(45) << quint16(0x0800) << quint16(0)
          << quint16(0) << quint16(0x21) << crc << quint32(0xFFFFFFFF) << quint32(0xFFFFFFFF)
          << quint16(n.size()) << quint16(28) << quint16(0) << quint16(0) << quint16(0)
          << quint32(0) << quint32(0xFFFFFFFF);
        c.writeRawData(n.constData(), n.size());
        c << quint16(1) << quint16(24) << largo << largo << desplazamiento;
    }
    // Both positions are read from the size of the output at that moment, so each has to be taken
    // just before the block it points to is written.
    const auto inicioCentral = static_cast<quint64>(salida.size());
    s.writeRawData(central.constData(), central.size());
    const auto inicio64 = static_cast<quint64>(salida.size());
    const auto cuantas = static_cast<quint64>(partes.size());
    // Zip64 end record. Its size field leaves out the signature and itself, so the 56-byte record
    // states 44: two versions (4), two disk numbers (8), two counts (16), and the size and offset
    // of the directory (16).
    s << quint32(0x06064b50) << quint64(44) << quint16(45) << quint16(45) << quint32(0)
      << quint32(0) << cuantas << cuantas << quint64(central.size()) << inicioCentral;
    // The locator sits straight before the classic end record, where a reader that finds the
    // filled-in fields there looks for it. It gives the offset of the zip64 end record and a total
    // of one disk.
    s << quint32(0x07064b50) << quint32(0) << inicio64 << quint32(1);
    // Classic end record with its disk, count, size and offset fields at their maximum, so none of
    // them is usable and the reader must follow the zip64 records.
    s << quint32(0x06054b50) << quint16(0xFFFF) << quint16(0xFFFF) << quint16(0xFFFF)
      << quint16(0xFFFF) << quint32(0xFFFFFFFF) << quint32(0xFFFFFFFF) << quint16(0);
    return salida;
}

// Rows of one inline string and one shared string each; near every multiple of 256 KiB of
// either part a value thousands of bytes long, so one always straddles where the inflating
// thread ends a block. Gives the workbook and the texts of every data row.
QByteArray LibroPartido(QStringList& esperados, bool comprimir)
{
    constexpr qsizetype kBloque = 256 * 1024;
    // One repetition is 17 bytes of UTF-8, so the value is 5100 bytes long. Escaped in the line
    // below it is 27 bytes a time, 8100 in all. Expected texts use this plain form and the XML the
    // escaped one, so accents and entities can fall on a block's edge too.
    const QByteArray largo = QByteArray("ñandú & <cía> ").repeated(300);
    const QByteArray largoXml = QByteArray("ñandú &amp; &lt;cía&gt; ").repeated(300);
    // True in the last 2000 bytes or so before a multiple of 256 KiB. A value of 8100 bytes begun
    // there runs past the multiple. The usual row or item is far shorter than that window, so the
    // loop cannot step over it without seeing it.
    const auto cerca = [&](qsizetype n) { return n % kBloque > kBloque - 2000; };
    QByteArray filas, items;
    for (int i = 0; i < 16000; ++i) {
        // Both choices are made from the sizes before this turn adds anything. The long value
        // itself carries the size past the multiple, so the next turn goes back to short values.
        const bool a = cerca(filas.size() + 300), b = cerca(items.size() + 300);
        const QByteArray en = a ? largoXml : "fila" + QByteArray::number(i);
        const QByteArray com = b ? largoXml : "cadena" + QByteArray::number(i);
        // Row 1 holds the titles, so item i sits in sheet row i + 2 while its shared string keeps
        // index i.
        const QByteArray n = QByteArray::number(i + 2);
        filas += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + en +
                 "</t></is></c><c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(i) +
                 "</v></c></row>";
        items += "<si><t>" + com + "</t></si>";
        // Appends to the caller's list without clearing it, so a list used before must be emptied
        // first.
        esperados << QString::fromUtf8((a ? largo : en) + '|' + (b ? largo : com));
    }
    return Zip(PartesMinimas(ConTitulos(filas), Cadenas(items)), comprimir);
}

// Midnight of the given day, with month and day counted from 1. The written serial therefore has
// no fraction, and the cell reads back as a date without a time.
lxw_datetime Dia(int a, int m, int d)
{
    return lxw_datetime{a, m, d, 0, 0, 0};
}
} // namespace

// Qt Test runs these private slots as tests in the order declared, and calls a slot ending in
// _data ahead of its namesake to fill the table that QFETCH reads. A new test has to be declared
// here to run at all.
class TstLectorXlsx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void libroXlsxwriter_data();
    void libroXlsxwriter();
    void celdas_data();
    void celdas();
    void hojaGrande();
    void cadenasGrandes();
    void fechas_data();
    void fechas();
    void filas();
    void estructura_data();
    void estructura();
    void conversiones();
    void formulaSinResultado_data();
    void formulaSinResultado();
    void hostiles_data();
    void hostiles();
    void formas_data();
    void formas();
    void vistaComoImportaciones();
    void topes();
    void adelantado_data();
    void adelantado();
    void zip64();
    void mensajesRecortados();
};

void TstLectorXlsx::libroXlsxwriter_data()
{
    // The option decides how libxlsxwriter stores strings: a shared table when off, text inside
    // each cell when on. The same assertions then cover both ways of reading strings from a file
    // written by a real library.
    QTest::addColumn<bool>("memoriaConstante");
    QTest::newRow("cadenas compartidas") << false;
    QTest::newRow("cadenas en línea") << true;
}

// Writes a file with libxlsxwriter and reads it back from disk, where the other tests hand over
// bytes. With constant memory on, the library flushes a row once a later one is begun, so the
// writes below must keep going down the sheet.
void TstLectorXlsx::libroXlsxwriter()
{
    QFETCH(bool, memoriaConstante);
    // Declared before the LibroExcel, so it is destroyed after it and the folder is still there
    // for as long as the workbook is open.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
    lxw_workbook_options opciones{};
    opciones.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    opciones.tmpdir = nullptr;
    lxw_workbook* wb = workbook_new_opt(ruta.toUtf8().constData(), &opciones);
    lxw_format* fecha = workbook_add_format(wb);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_worksheet* datos = workbook_add_worksheet(wb, "Datos");
    lxw_worksheet* oculta = workbook_add_worksheet(wb, "Oculta");
    lxw_worksheet* otra = workbook_add_worksheet(wb, "Otra Hoja");
    const char* titulos[] = {"CURP", "Importe", "Fecha", "Nota"};
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(datos, 0, c, titulos[c], nullptr);
    worksheet_write_string(datos, 1, 0, "AAAA800101HDFXXX01", nullptr);
    worksheet_write_number(datos, 1, 1, 1234.5, nullptr);
    lxw_datetime d1 = Dia(2020, 1, 15);
    worksheet_write_datetime(datos, 1, 2, &d1, fecha);
    worksheet_write_string(datos, 1, 3, "ñandú & <cía>", nullptr);
    worksheet_write_string(datos, 2, 0, "BBBB", nullptr);
    worksheet_write_number(datos, 2, 1, 0.07, nullptr);
    // No date format on this cell: 43845 is written as a bare number, and further down Fecha must
    // still turn it into 15 January 2020.
    worksheet_write_number(datos, 2, 2, 43845, nullptr);
    // Row 4 is left blank; row 5 has text where the amount goes.
    worksheet_write_string(datos, 4, 0, "CCCC", nullptr);
    worksheet_write_string(datos, 4, 1, "61", nullptr);
    worksheet_write_string(datos, 4, 3, "", nullptr);
    worksheet_write_string(oculta, 0, 0, "x", nullptr);
    worksheet_hide(oculta);
    worksheet_write_number(otra, 0, 0, 1, nullptr);
    // Closing is what writes the file, and it also frees the workbook with its sheets and formats.
    // The lxw pointers above must not be used after this line.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

    LibroExcel libro(ruta);
    // Sheets come in workbook order, with the hidden one included.
    QCOMPARE(libro.Hojas(), QStringList({"Datos", "Oculta", "Otra Hoja"}));
    // A sheet is found whatever the case of the name asked for, but Nombre answers with the
    // spelling held in the workbook. Column names are matched the same way below, where "importe"
    // finds "Importe".
    auto hoja = libro.AbrirHoja(QStringLiteral("DATOS"));
    QCOMPARE(hoja->Nombre(), QStringLiteral("Datos"));
    QCOMPARE(hoja->NombresColumnas(), QStringList({"CURP", "Importe", "Fecha", "Nota"}));

    // Opening the sheet has already taken the titles from row 1, so the first step lands on row 2.
    // FilaActual counts from 1, as the sheet does.
    QVERIFY(hoja->Siguiente());
    QCOMPARE(hoja->FilaActual(), 2);
    QCOMPARE(hoja->Texto(0), QStringLiteral("AAAA800101HDFXXX01"));
    QCOMPARE(hoja->Numero(QStringLiteral("importe")), 1234.5);
    QCOMPARE(hoja->Texto(1), QStringLiteral("1234.5"));
    QCOMPARE(hoja->Fecha(2), QDate(2020, 1, 15));
    QCOMPARE(hoja->Texto(2), QStringLiteral("15/01/2020"));
    QCOMPARE(hoja->Texto(3), QStringLiteral("ñandú & <cía>"));

    QVERIFY(hoja->Siguiente());
    QCOMPARE(hoja->Texto(1), QStringLiteral("0.07"));
    QCOMPARE(hoja->Fecha(2), QDate(2020, 1, 15)); // a plain serial read as a date
    // What an empty cell gives in each form: number 0, empty text, and the date of serial 0, which
    // is 30 December 1899.
    QVERIFY(hoja->Vacia(3));
    QCOMPARE(hoja->Numero(3), 0.0);
    QCOMPARE(hoja->Texto(3), QString());
    QCOMPARE(hoja->Fecha(3), QDate(1899, 12, 30));

    // The blank row 4 is passed over, so the third step lands on row 5. FilaActual keeps the
    // sheet's own numbering while FilasLeidas counts just the rows delivered, here 3.
    QVERIFY(hoja->Siguiente());
    QCOMPARE(hoja->FilaActual(), 5);
    // The amount was written as the text "61" and still reads as a number. The next check asks for
    // column 7 of a four-column sheet and must get empty text, not an error.
    QCOMPARE(hoja->Numero(1), 61.0);
    QCOMPARE(hoja->Texto(7), QString());
    QVERIFY(!hoja->Siguiente());
    QCOMPARE(hoja->FilasLeidas(), 3);

    // A second sheet is opened while the first is still held. Its lone cell, the number 1, is used
    // up as the title "1", which leaves no data rows.
    auto segunda = libro.AbrirHoja(QStringLiteral("otra hoja"));
    QCOMPARE(segunda->NombresColumnas(), QStringList({"1"}));
    QVERIFY(!segunda->Siguiente());
}

void TstLectorXlsx::celdas_data()
{
    // Each case is one row placed under the titles of ConTitulos. The expected text has the three
    // cells in the form PrimeraFila joins them, so empty cells show as bare separators.
    QTest::addColumn<QByteArray>("fila");
    QTest::addColumn<QByteArray>("cadenas");
    QTest::addColumn<QString>("esperado");

    const QByteArray sinCadenas;
    QTest::newRow("en línea") << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>hola"
                                            "</t></is></c></row>")
                              << sinCadenas << "hola||";
    // The runs "ho" and "la" join into one text. The rPh element holds a phonetic guide rather
    // than content, and its text must stay out.
    QTest::newRow("en línea enriquecida")
        << QByteArray("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><r><t>ho</t></r><r><rPr><b/>"
                      "</rPr><t>la</t></r><rPh sb=\"0\" eb=\"1\"><t>HO</t></rPh></is></c></row>")
        << sinCadenas << "|hola|";
    // The cells cite items 1, 0 and 2, out of order, so a reader that handed strings out in
    // sequence would fail. Item 0 keeps its outer spaces, item 1 joins two runs, and item 2 is
    // empty.
    QTest::newRow("compartidas enriquecidas")
        << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>0</v>"
                      "</c><c r=\"C2\" t=\"s\"><v>2</v></c></row>")
        << Cadenas("<si><t xml:space=\"preserve\"> uno </t></si><si><r><t>d</t></r><r><rPr>"
                   "<sz val=\"11\"/></rPr><t xml:space=\"preserve\">os</t></r><rPh><t>X</t>"
                   "</rPh></si><si><t/></si>")
        << "dos| uno |";
    // _xHHHH_ stands for one character by its hexadecimal code. In B2 _x005F_ decodes to an
    // underscore, and the result must not be decoded again, so "_x000D_" stays as text. _xZZ_ is
    // not hexadecimal and is left as written.
    QTest::newRow("escapes _x")
        << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>a_x000D_b</t></is></c><c "
                      "r=\"B2\" t=\"inlineStr\"><is><t>_x005F_x000D_</t></is></c><c r=\"C2\" "
                      "t=\"inlineStr\"><is><t>c_x00F1_o_xZZ_</t></is></c></row>")
        << sinCadenas << "a\rb|_x000D_|cño_xZZ_";
    // Named, decimal and hexadecimal references are all decoded, including one beyond 16 bits that
    // takes two UTF-16 units. The CDATA content is taken literally, and the formula text A2 is not
    // mistaken for the value.
    QTest::newRow("entidades y CDATA")
        << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>&lt;&amp;&#233;&#x1F600;"
                      "</t></is></c><c r=\"B2\" t=\"str\"><f>A2</f><v><![CDATA[<x>]]></v></c>"
                      "</row>")
        << sinCadenas << "<&é😀|<x>|";
    // A true logical value shows as VERDADERO, an error shows its own code, and an ISO date at
    // midnight shows the day without a time.
    QTest::newRow("lógicos, errores y ISO")
        << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"e\"><v>#N/A"
                      "</v></c><c r=\"C2\" t=\"d\"><v>2020-01-15T00:00:00</v></c></row>")
        << sinCadenas << "VERDADERO|#N/A|15/01/2020";
    // Numbers are shown with at most 15 significant digits, which is why 0.30000000000000004 comes
    // out as 0.3. The stored spelling does not matter: 1.5E+3 shows as 1500.
    QTest::newRow("forma general")
        << QByteArray("<row r=\"2\"><c r=\"A2\"><v>61</v></c><c r=\"B2\"><v>1.5E+3</v></c>"
                      "<c r=\"C2\"><v>0.30000000000000004</v></c></row>")
        << sinCadenas << "61|1500|0.3";
    // Exponents are written with a sign and at least two digits. The 18-digit integer is rounded
    // to 15 significant digits and moves to the exponent form.
    QTest::newRow("forma general con exponente")
        << QByteArray("<row r=\"2\"><c r=\"A2\"><v>1E+20</v></c><c r=\"B2\"><v>-2.5e-7</v></c>"
                      "<c r=\"C2\"><v>123456789012345678</v></c></row>")
        << sinCadenas << "1E+20|-2.5E-07|1.23456789012346E+17";
    // With no r attributes, the row follows the last one read, and each cell takes the column
    // after the one before it.
    QTest::newRow("celdas sin r")
        << QByteArray("<row><c><v>1</v></c><c t=\"inlineStr\"><is><t>b</t></is></c><c><v>3</v>"
                      "</c></row>")
        << sinCadenas << "1|b|3";
    // C2 comes before A2 in the XML; each goes to the column its reference names, and B stays
    // empty.
    QTest::newRow("fila dispersa")
        << QByteArray("<row r=\"2\" spans=\"1:3\"><c r=\"C2\"><v>3</v></c><c r=\"A2\"><v>1</v>"
                      "</c></row>")
        << sinCadenas << "1||3";
    QTest::newRow("is sin t") << QByteArray("<row r=\"2\"><c r=\"A2\"><is><t>x</t></is></c></row>")
                              << sinCadenas << "x||";
    // The usual shapes read in one pass, and the ones beside them read the general way.
    QTest::newRow("comillas simples, blancos y r con prefijo")
        << QByteArray("<row r='2'>\n <c r='A2' t='s'><v>1</v></c>\n <c x:r=\"B2\" r=\"C2\">"
                      "<v> 7 </v></c>\n <c  r = \"C2\"  t=\"s\" ><v>0</v></c>\n</row>")
        << Cadenas("<si><t>uno</t></si><si><t>dos</t></si>") << "dos|7|uno";
    // Where an attribute is repeated the first one counts: the row is 2 and not 9, the cell goes
    // to B and not A, and its t is "s", so the 0 means the string "uno". The cm and vm attributes
    // around r must not disturb it.
    QTest::newRow("el primero de cada atributo")
        << QByteArray("<row r=\"2\" r=\"9\"><c r=\"B2\" r=\"A2\" t=\"s\" t=\"n\" s=\"0\" "
                      "s=\"1\"><v>0</v></c><c cm=\"1\" r=\"C2\" vm=\"1\"><v>5</v></c></row>")
        << Cadenas("<si><t>uno</t></si>") << "|uno|5";
    // Blanks between tags are dropped while those inside the preserved t are kept. Two t elements
    // in one inline string join into "cd".
    QTest::newRow("en línea con espacios y blancos entre etiquetas")
        << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\">\n<is>\n<t xml:space=\"preserve\">"
                      " a b </t>\n</is>\n</c><c r=\"B2\" t=\"inlineStr\"><is><t>c</t>"
                      "<t>d</t></is></c><c r=\"C2\" t=\"str\"><v>e&amp;f</v></c></row>")
        << sinCadenas << " a b |cd|e&f";
    // A lower-case reference is accepted, and an empty r or one without letters falls back to the
    // next column. XFD2 is the last legal column, so it is no error, but it lies outside the three
    // titles and does not show. Style values that are out of range or not numbers must not stop
    // the read.
    QTest::newRow("referencias y estilos en los bordes")
        << QByteArray("<row r=\"2\"><c r=\"a2\" s=\"4294967296\"><v>1</v></c><c r=\"\" s=\"x\">"
                      "<v>2</v></c><c r=\"0\" s=\"\"><v>3</v></c><c r=\"XFD2\" s=\"123456789\">"
                      "<v>4</v></c></row>")
        << sinCadenas << "1|2|3";
    // A2 appears twice with no value, once self-closed and once as a tag pair, and stays empty.
    // The prefixed x:c and the closing tags with a blank inside are read like plain ones.
    QTest::newRow("vacías, cerradas en sí mismas y con prefijo")
        << QByteArray("<row r=\"2\"><c r=\"A2\"/><c r=\"A2\" s=\"0\"></c><x:c r=\"B2\">"
                      "<x:v>2</x:v></x:c><c r=\"C2\"><v>3</v ></c ></row>")
        << sinCadenas << "|2|3";
}

void TstLectorXlsx::celdas()
{
    QFETCH(QByteArray, fila);
    QFETCH(QByteArray, cadenas);
    QFETCH(QString, esperado);
    LibroExcel libro(Zip(PartesMinimas(ConTitulos(fila), cadenas)), QStringLiteral("c.xlsx"));
    QCOMPARE(PrimeraFila(libro), esperado);
}

// A sheet far larger than the parser's buffer: cells of every usual shape fall across its
// refills at every offset, and each is read whole, in the right column.
void TstLectorXlsx::hojaGrande()
{
    QByteArray filas;
    constexpr int kFilas = 40000;
    for (int n = 2; n <= kFilas; ++n) {
        const QByteArray f = QByteArray::number(n);
        // Column D gets a cell with a style and no value, except in rows divisible by 7, so the
        // row markup varies in length and the positions of the tags keep shifting. No title stands
        // above D.
        filas += "<row r=\"" + f + "\" spans=\"1:4\"><c r=\"A" + f + "\" t=\"inlineStr\"><is><t>v" +
                 f + "</t></is></c><c r=\"B" + f + "\"><v>" + f + ".5</v></c><c r=\"C" + f +
                 "\" t=\"s\"><v>" + QByteArray::number(n % 3) + "</v></c>" +
                 (n % 7 ? QByteArray("<c r=\"D") + f + "\" s=\"1\"/>" : QByteArray()) + "</row>";
    }
    LibroExcel libro(
        Zip(PartesMinimas(ConTitulos(filas), Cadenas("<si><t>cero</t></si><si><t>uno</t></si>"
                                                     "<si><t>dos</t></si>"))),
        QStringLiteral("g.xlsx"));
    auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
    const QStringList nombres{QStringLiteral("cero"), QStringLiteral("uno"), QStringLiteral("dos")};
    // Starts at the title row and goes up before each comparison, so n is the sheet row the reader
    // must be on. The check after the loop then shows that no rows went missing at the end.
    int n = 1;
    while (hoja->Siguiente()) {
        ++n;
        QCOMPARE(hoja->FilaActual(), n);
        QCOMPARE(hoja->Texto(0), QStringLiteral("v%1").arg(n));
        QCOMPARE(hoja->Numero(1), n + 0.5);
        QCOMPARE(hoja->Texto(2), nombres[n % 3]);
        // The width follows the three titles: neither spans="1:4" nor the styled cells in D make
        // it four.
        QCOMPARE(hoja->AnchoFila(), 3);
    }
    QCOMPARE(n, kFilas);
}

// Shared strings far larger than the parser's buffer, of every shape, so each falls across
// its refills at every offset; among them strings long enough that the ones after them lie
// more than 64 KB past the start of their group of places. Each reads back whole.
void TstLectorXlsx::cadenasGrandes()
{
    constexpr int kCadenas = 30000;
    QByteArray items, filas;
    QStringList esperadas;
    for (int n = 0; n < kCadenas; ++n) {
        const QByteArray f = QByteArray::number(n);
        const QString c = QStringLiteral("c") + QString::number(n);
        // Both numbers are multiples of 5 and would otherwise get the plain shape. Each of the two
        // strings is over 65535 bytes by itself, and their lengths differ (70070 and 70075), so
        // reading one in place of the other shows.
        if (n == 70 || n == 75) {
            // The strings after these in their group begin far from its start.
            const QByteArray largo(70000 + n, 'x');
            items += "<si><t>" + largo + "</t></si>";
            esperadas << QString::fromLatin1(largo);
        } else if (n % 5 == 0) {
            items += "<si><t>c" + f + "</t></si>";
            esperadas << c;
        } else if (n % 5 == 1) {
            items += "<si><t xml:space=\"preserve\"> c" + f + "</t></si>";
            esperadas << QLatin1Char(' ') + c;
        } else if (n % 5 == 2) {
            items += "<si><t>c" + f + "&amp;</t></si>";
            esperadas << c + QLatin1Char('&');
        } else if (n % 5 == 3) {
            items += "<si><r><t>c</t></r><r><t>" + f + "</t></r></si>";
            esperadas << c;
        } else {
            // One string in five is empty. It still takes up its index, so losing it would shift
            // all the strings after it.
            items += "<si><t/></si>";
            esperadas << QString();
        }
        filas += "<row r=\"" + QByteArray::number(n + 2) + "\"><c r=\"A" +
                 QByteArray::number(n + 2) + "\" t=\"s\"><v>" + f + "</v></c></row>";
    }
    LibroExcel libro(Zip(PartesMinimas(ConTitulos(filas), Cadenas(items))),
                     QStringLiteral("cg.xlsx"));
    auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
    // A row whose one cell names an empty string holds nothing: no data row.
    const auto Saltar = [&](int n) {
        while (n < kCadenas && esperadas[n].isEmpty())
            ++n;
        return n;
    };
    // n is the index of the string expected next. Index 4 is empty, for example, so after row 5
    // (index 3) the reader must land on row 7 (index 5). The last index, 29999, is empty as well,
    // so the final Saltar brings n to kCadenas.
    int n = Saltar(0);
    while (hoja->Siguiente()) {
        // Stops a reader that delivers too many rows before esperadas is indexed past its end.
        QVERIFY(n < kCadenas);
        QCOMPARE(hoja->FilaActual(), n + 2);
        QCOMPARE(hoja->Texto(0), esperadas[n]);
        n = Saltar(n + 1);
    }
    QCOMPARE(n, kCadenas);
}

void TstLectorXlsx::fechas_data()
{
    // The s values refer to the styles built in fechas: 1 is the built-in format 14, 2 is
    // dd/mm/yyyy, 3 has brackets and sections, 4 is a number with quoted text, 5 is elapsed time
    // and 6 is a time of day. Fecha and Texto are expected separately because they need not agree.
    QTest::addColumn<QByteArray>("celda");
    QTest::addColumn<bool>("sistema1904");
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("texto");

    QTest::newRow("incorporado 14") << QByteArray("<c r=\"A2\" s=\"1\"><v>43845</v></c>") << false
                                    << QDate(2020, 1, 15) << "15/01/2020";
    // The fraction .5 is noon, and the text then adds the time to the date. Fecha drops it.
    QTest::newRow("propio dd/mm/yyyy") << QByteArray("<c r=\"A2\" s=\"2\"><v>43845.5</v></c>")
                                       << false << QDate(2020, 1, 15) << "15/01/2020 12:00:00";
    // The bracketed locale, the quoted dashes and the section after ';' must not hide the date
    // codes of the format. Serial 1 is 1 January 1900.
    QTest::newRow("propio con corchetes y secciones")
        << QByteArray("<c r=\"A2\" s=\"3\"><v>1</v></c>") << false << QDate(1900, 1, 1)
        << "01/01/1900";
    // The d in the quoted word "días" is not a date code, so the text stays 60. Asked for as a
    // date, serial 60 is the 29 February 1900 that Excel counts and the calendar lacks; it is
    // given as the 28th. Serial 61, in the next case, is 1 March.
    QTest::newRow("número con texto entre comillas no es fecha")
        << QByteArray("<c r=\"A2\" s=\"4\"><v>60</v></c>") << false << QDate(1900, 2, 28) << "60";
    QTest::newRow("serie 61") << QByteArray("<c r=\"A2\" s=\"1\"><v>61</v></c>") << false
                              << QDate(1900, 3, 1) << "01/03/1900";
    // The 1904 system counts from a start 1462 days later: 42383 + 1462 = 43845, the serial of the
    // same day in the cases above.
    QTest::newRow("sistema 1904") << QByteArray("<c r=\"A2\" s=\"1\"><v>42383</v></c>") << true
                                  << QDate(2020, 1, 15) << "15/01/2020";
    QTest::newRow("texto ISO") << QByteArray("<c r=\"A2\" t=\"inlineStr\"><is><t>2021-12-31</t>"
                                             "</is></c>")
                               << false << QDate(2021, 12, 31) << "2021-12-31";
    // Blanks around the text do not stop it from being read as a day and month, but Texto returns
    // the cell with them in place.
    QTest::newRow("texto dd/mm/yyyy")
        << QByteArray("<c r=\"A2\" t=\"inlineStr\"><is><t> 5/2/2019 </t></is></c>") << false
        << QDate(2019, 2, 5) << " 5/2/2019 ";
    QTest::newRow("solo hora") << QByteArray("<c r=\"A2\" s=\"6\"><v>0.75</v></c>") << false
                               << QDate(1899, 12, 30) << "18:00:00";
    // 0.999995 of a day is 86399.568 seconds, which rounds to a full 86400. The text wraps to
    // midnight, yet the day stays that of serial 0.
    QTest::newRow("hora redondeada al segundo")
        << QByteArray("<c r=\"A2\" s=\"6\"><v>0.999995</v></c>") << false << QDate(1899, 12, 30)
        << "00:00:00";
    // The brackets in [h]:mm mean elapsed time and not a moment, so the text is the bare number
    // 1.75. Fecha still takes its whole part, 1, as a day.
    QTest::newRow("tiempo transcurrido es un número")
        << QByteArray("<c r=\"A2\" s=\"5\"><v>1.75</v></c>") << false << QDate(1900, 1, 1)
        << "1.75";
    // There is no date before serial 0. The invalid QDate tells fechas to expect an exception,
    // while the text falls back to the number.
    QTest::newRow("negativo con formato de fecha")
        << QByteArray("<c r=\"A2\" s=\"1\"><v>-2</v></c>") << false << QDate() << "-2";
    // This ISO day is one after 30 December 1899, so it becomes serial 1, which reads as 1 January
    // 1900.
    QTest::newRow("Strict antes de marzo de 1900")
        << QByteArray("<c r=\"A2\" t=\"d\"><v>1899-12-31T00:00:00</v></c>") << false
        << QDate(1900, 1, 1) << "01/01/1900";
    // The seconds round up to 60 and carry through the minutes and hours into the next day, and
    // here into the next year.
    QTest::newRow("Strict segundos redondeados")
        << QByteArray("<c r=\"A2\" t=\"d\"><v>2019-12-31T23:59:59.9996</v></c>") << false
        << QDate(2020, 1, 1) << "01/01/2020";
    QTest::newRow("Strict sólo hora") << QByteArray("<c r=\"A2\" t=\"d\"><v>10:59:59.99</v></c>")
                                      << false << QDate(1899, 12, 30) << "11:00:00";
    // An ISO duration of 36 hours is one and a half days, and like elapsed time it is read as the
    // number 1.5.
    QTest::newRow("Strict duración") << QByteArray("<c r=\"A2\" t=\"d\"><v>PT36H</v></c>") << false
                                     << QDate(1900, 1, 1) << "1.5";
    // An ISO value names its day outright, so the workbook's 1904 start must not move it.
    QTest::newRow("Strict en sistema 1904")
        << QByteArray("<c r=\"A2\" t=\"d\"><v>2020-01-15</v></c>") << true << QDate(2020, 1, 15)
        << "15/01/2020";
}

void TstLectorXlsx::fechas()
{
    QFETCH(QByteArray, celda);
    QFETCH(bool, sistema1904);
    QFETCH(QDate, fecha);
    QFETCH(QString, texto);
    // The order of the xf elements sets the s values used by fechas_data. Estilos adds its plain
    // one at 0, so the first here is s="1" and the last s="6"; insert new ones at the end.
    const QByteArray estilos =
        Estilos("<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" "
                "formatCode=\"[$-80A]d&quot;-&quot;mmm&quot;-&quot;yy;@\"/><numFmt "
                "numFmtId=\"166\" formatCode=\"0 &quot;días&quot;;[Red]-0\"/><numFmt "
                "numFmtId=\"167\" formatCode=\"[h]:mm\"/><numFmt numFmtId=\"168\" "
                "formatCode=\"h:mm:ss\"/>",
                "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf "
                "numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"168\"/>");
    const QByteArray pr = sistema1904 ? "<workbookPr date1904=\"true\"/>" : "";
    LibroExcel libro(
        Zip(PartesMinimas(ConTitulos("<row r=\"2\">" + celda + "</row>"), {}, estilos, pr)),
        QStringLiteral("f.xlsx"));
    auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
    QVERIFY(hoja->Siguiente());
    // An invalid date in the table means that Fecha must throw. Texto is then checked in both
    // cases, so a failed read must leave the cell readable in other forms.
    if (fecha.isValid()) {
        QCOMPARE(hoja->Fecha(0), fecha);
    } else {
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, hoja->Fecha(0));
    }
    QCOMPARE(hoja->Texto(0), texto);
}

void TstLectorXlsx::filas()
{
    // Title row at row 3, a blank row and a style-only row amid the data, rows without r,
    // and style-only rows after the data with a stale dimension.
    const QByteArray hoja = Hoja(
        "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>Nombre</t></is></c></row>"
        "<row r=\"4\"><c r=\"A4\"><v>1</v></c><c r=\"B4\" t=\"inlineStr\"><is><t>a</t></is></c>"
        "</row><row r=\"5\"/><row r=\"6\" s=\"2\" customFormat=\"1\"><c r=\"A6\" s=\"2\"/></row>"
        "<row><c r=\"B7\" t=\"inlineStr\"><is><t>b</t></is></c></row>"
        "<row><c><v>9</v></c></row>"
        "<row r=\"20\" s=\"1\" customFormat=\"1\"><c r=\"A20\" s=\"1\"/><c r=\"B20\" s=\"1\"/>"
        "</row><row r=\"21\" ht=\"15\" customHeight=\"1\"/>",
        "<dimension ref=\"A1:B21\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>");
    LibroExcel libro(Zip(PartesMinimas(hoja)), QStringLiteral("filas.xlsx"));
    auto h = libro.AbrirHoja(QStringLiteral("hoja1"));
    // Column A has no title in row 3 and gets the name F1 from its position. It is still a column,
    // so "Nombre" stays at index 1.
    QCOMPARE(h->NombresColumnas(), QStringList({"F1", "Nombre"}));
    // Column names are compared without outer blanks and without regard to case.
    QCOMPARE(h->Columna(QStringLiteral(" NOMBRE ")), 1);
    QCOMPARE(h->Columna(QStringLiteral("f1")), 0);
    QList<int> numeros;
    QStringList nombres, primeras;
    while (h->Siguiente()) {
        numeros << h->FilaActual();
        nombres << h->Texto(QStringLiteral("Nombre"));
        primeras << h->Texto(0);
    }
    // The rows without r count on from row 6, the last one numbered, and so are 7 and 8. Rows 5,
    // 6, 20 and 21 hold no values and are left out.
    QCOMPARE(numeros, QList<int>({4, 7, 8}));
    QCOMPARE(nombres, QStringList({"a", "b", ""}));
    QCOMPARE(primeras, QStringList({"1", "", "9"})); // no cell is left over from a row before
    // Asked once the sheet is used up: the estimate is then the 3 rows delivered, not the 21 rows
    // of the dimension.
    QCOMPARE(h->FilasEstimadas(), 3);
    QCOMPARE(h->Progreso(), 1.0);
}

void TstLectorXlsx::estructura_data()
{
    QTest::addColumn<QByteArray>("libro");
    QTest::addColumn<QStringList>("hojas");
    QTest::addColumn<QString>("primera");

    // Title and datum both come from shared strings, so a workbook whose strings part is not found
    // cannot give the expected "dato".
    const QByteArray celdaA = Hoja("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row "
                                   "r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>");
    const QByteArray sst = Cadenas("<si><t>titulo</t></si><si><t>dato</t></si>");
    // The ids are deliberately out of step with the order: Segunda uses rId2 and is listed first.
    // The names must come from this list and each part from its id. Gráfico points to a chart
    // sheet and is left out of the names, while the hidden Primera is kept.
    const QByteArray ws = "<workbook xmlns=\"" + kNs + "\" xmlns:r=\"" + kRel +
                          "\"><sheets><sheet name=\"Segunda\" sheetId=\"2\" r:id=\"rId2\"/>"
                          "<sheet name=\"Gráfico\" sheetId=\"3\" r:id=\"rId3\"/>"
                          "<sheet name=\"Primera\" sheetId=\"1\" r:id=\"rId1\" state=\"hidden\"/>"
                          "</sheets></workbook>";
    // Absolute targets, part names in another case, sheet order from the workbook, a chart
    // sheet, and no relationship for the shared strings.
    QTest::newRow("destinos absolutos y mayúsculas")
        << Zip({{"_rels/.rels", Relaciones({{"officeDocument", "/XL/Workbook.xml"}})},
                {"XL/Workbook.xml", ws},
                {"XL/_rels/Workbook.xml.rels",
                 Relaciones({{"worksheet", "/xl/worksheets/Sheet1.xml"},
                             {"worksheet", "worksheets/../worksheets/sheet2.xml"},
                             {"chartsheet", "chartsheets/sheet1.xml"}})},
                {"xl/worksheets/sheet1.xml", Hoja("<row><c><v>1</v></c></row>")},
                {"XL/WORKSHEETS/SHEET2.XML", celdaA},
                {"xl/chartsheets/sheet1.xml", "<chartsheet/>"},
                {"xl/sharedStrings.xml", sst}})
        << QStringList({"Segunda", "Primera"}) << "dato";

    // Addresses of the Strict variant of the format, which differ from kNs and kRel in every use.
    const QByteArray sNs = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    const QByteArray sRel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    // The elements carry the prefix x and the sheet's id is rel:id, so a reader that looked for
    // the literal names "sheet" or "r:id" would find nothing. The datum is also split into two
    // runs.
    QTest::newRow("Strict con prefijos")
        << Zip({{"_rels/.rels", Relaciones({{"officeDocument", "xl/workbook.xml"}}, sRel)},
                {"xl/workbook.xml", "<x:workbook xmlns:x=\"" + sNs + "\" xmlns:rel=\"" + sRel +
                                        "\"><x:sheets><x:sheet name=\"Estricta\" sheetId=\"1\" "
                                        "rel:id=\"rId1\"/></x:sheets></x:workbook>"},
                {"xl/_rels/workbook.xml.rels", Relaciones({{"worksheet", "worksheets/sheet1.xml"},
                                                           {"sharedStrings", "sharedStrings.xml"}},
                                                          sRel)},
                {"xl/worksheets/sheet1.xml",
                 "<x:worksheet xmlns:x=\"" + sNs +
                     "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
                     "</x:row><x:row r=\"2\"><x:c r=\"A2\" t=\"s\"><x:v>1</x:v></x:c></x:row>"
                     "</x:sheetData></x:worksheet>"},
                {"xl/sharedStrings.xml", "<x:sst xmlns:x=\"" + sNs +
                                             "\"><x:si><x:t>titulo</x:t></x:si><x:si><x:r>"
                                             "<x:t>da</x:t></x:r><x:r><x:t>to</x:t></x:r>"
                                             "</x:si></x:sst>"}})
        << QStringList({"Estricta"}) << "dato";

    // With no _rels/.rels to point at it, the workbook has to be found at its usual place,
    // xl/workbook.xml. The strings have no relationship here either.
    QTest::newRow("sin relaciones del paquete")
        << Zip({{"xl/workbook.xml", "<workbook xmlns=\"" + kNs + "\" xmlns:r=\"" + kRel +
                                        "\"><sheets><sheet name=\"Sola\" sheetId=\"1\" "
                                        "r:id=\"rId1\"/></sheets></workbook>"},
                {"xl/_rels/workbook.xml.rels", Relaciones({{"worksheet", "worksheets/s.xml"}})},
                {"xl/worksheets/s.xml", celdaA},
                {"xl/sharedStrings.xml", sst}},
               false)
        << QStringList({"Sola"}) << "dato";
}

void TstLectorXlsx::estructura()
{
    QFETCH(QByteArray, libro);
    QFETCH(QStringList, hojas);
    QFETCH(QString, primera);
    LibroExcel l(libro, QStringLiteral("e.xlsx"));
    QCOMPARE(l.Hojas(), hojas);
    QCOMPARE(PrimeraFila(l, 1), primera);
    // Gives the message of the failure, or a null text when the sheet opens, so a sheet that opens
    // by mistake shows up as a failed comparison.
    const auto error = [&](const QString& nombre) {
        try {
            l.AbrirHoja(nombre);
        } catch (const ErrorOperacion& e) {
            return e.Mensaje();
        }
        return QString();
    };
    QCOMPARE(error(QStringLiteral("No Está")),
             QStringLiteral("No existe la hoja \"No Está\" en el libro \"e.xlsx\"."));
    // The chart sheet exists in one case of the table alone, hence the check on the tag. Asking
    // for it must fail with a message that names it.
    if (QTest::currentDataTag() == QByteArray("destinos absolutos y mayúsculas"))
        QVERIFY(error(QStringLiteral("gráfico")).contains(QStringLiteral("gráfico")));
}

void TstLectorXlsx::conversiones()
{
    const QByteArray filas =
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>$1,234.50</t></is></c><c r=\"B2\">"
        "<v>2.5</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>  </t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>12abc</t></is></c><c r=\"B3\" t=\"e\">"
        "<v>#DIV/0!</v></c><c r=\"C3\" t=\"inlineStr\"><is><t>31/02/2020</t></is></c></row>";
    LibroExcel libro(Zip(PartesMinimas(ConTitulos(filas))), QStringLiteral("n.xlsx"));
    auto h = libro.AbrirHoja(QStringLiteral("Hoja1"));
    QVERIFY(h->Siguiente());
    // The currency sign and thousands separator are passed over in text. Below, 2.5 rounds to 3 as
    // an integer, so halves do not go to the even neighbour, and text of blanks counts as 0 while
    // Texto still keeps the blanks.
    QCOMPARE(h->Numero(0), 1234.5);
    QCOMPARE(h->Entero(1), 3);
    QCOMPARE(h->Numero(2), 0.0);
    QCOMPARE(h->Texto(2), QStringLiteral("  "));
    QVERIFY(h->Siguiente());
    // The lambda is called once the reader is on row 3, and the reads inside it work on the
    // current row; the messages expected below name that row.
    const auto error = [&](auto leer) {
        try {
            leer();
        } catch (const ErrorOperacion& e) {
            return e.Mensaje();
        }
        return QString();
    };
    // The message gives the column's letter along with its title as written, "c1", although it was
    // asked for as "C1".
    QCOMPARE(error([&] { h->Numero(QStringLiteral("C1")); }),
             QStringLiteral("No se puede convertir en número el valor \"12abc\" de la hoja "
                            "\"Hoja1\", fila 3, columna A (c1)."));
    QCOMPARE(error([&] { h->Entero(1); }),
             QStringLiteral("No se puede convertir en número entero el valor \"#DIV/0!\" de la "
                            "hoja \"Hoja1\", fila 3, columna B (c2)."));
    // Written in the shape of a date, but February has no day 31; it must be refused and not
    // rolled over into March.
    QVERIFY(error([&] { h->Fecha(2); }).contains(QStringLiteral("fecha el valor \"31/02/2020\"")));
    QCOMPARE(error([&] { h->Texto(QStringLiteral("Importe")); }),
             QStringLiteral("No existe la columna \"Importe\" en la hoja \"Hoja1\"."));
}

// A formula the file holds no result for has a value nobody knows: reading it in any form
// stops with a message naming its cell, never an empty cell or a 0. Only a text result
// can be empty.
void TstLectorXlsx::formulaSinResultado_data()
{
    // A null text and an empty one mean different things in this table: QString() says the cell
    // cannot be read, QStringLiteral("") that its result really is empty. Keep that difference
    // when adding cases.
    QTest::addColumn<QByteArray>("fila");
    QTest::addColumn<QString>("texto"); // of B2; null when it cannot be read

    const QByteArray a2 = "<c r=\"A2\"><v>1</v></c>";
    // Alone in its row: the row is still read.
    QTest::newRow("sin valor") << QByteArray("<c r=\"B2\"><f>SUM(A1:A9)</f></c>") << QString();
    QTest::newRow("valor vacío") << a2 + "<c r=\"B2\"><f>SUM(A1:A9)</f><v/></c>" << QString();
    // A cell that shares another's formula has an empty f element. It must still count as a
    // formula without a result.
    QTest::newRow("hija de una compartida")
        << a2 + "<c r=\"B2\"><f t=\"shared\" si=\"0\"/></c>" << QString();
    QTest::newRow("de texto sin valor") << a2 + "<c r=\"B2\" t=\"str\"><f>A1</f></c>" << QString();
    QTest::newRow("lógica con valor vacío")
        << a2 + "<c r=\"B2\" t=\"b\"><f>A1&gt;0</f><v></v></c>" << QString();
    QTest::newRow("con su resultado")
        << a2 + "<c r=\"B2\"><f>SUM(A1:A9)</f><v>7</v></c>" << QStringLiteral("7");
    QTest::newRow("resultado texto vacío")
        << a2 + "<c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c>" << QStringLiteral("");
}

void TstLectorXlsx::formulaSinResultado()
{
    QFETCH(QByteArray, fila);
    QFETCH(QString, texto);
    LibroExcel libro(Zip(PartesMinimas(ConTitulos("<row r=\"2\">" + fila + "</row>"))),
                     QStringLiteral("f.xlsx"));
    auto h = libro.AbrirHoja(QStringLiteral("Hoja1"));
    QVERIFY(h->Siguiente());
    QCOMPARE(h->FilaActual(), 2);
    std::string espacio;
    // Each form of reading is tried in turn on the same cell, so one that failed must not change
    // what the next one finds. All must give the same message.
    const std::function<void()> lecturas[] = {
        [&] { h->Texto(1); },  [&] { h->Utf8(1, espacio); }, [&] { h->Numero(1); },
        [&] { h->Entero(1); }, [&] { h->Fecha(1); },
    };
    for (const auto& leer : lecturas) {
        QString error;
        try {
            leer();
        } catch (const ErrorOperacion& e) {
            error = e.Mensaje();
        }
        if (!texto.isNull()) {
            QCOMPARE(error, QString());
            continue;
        }
        QCOMPARE(error, QStringLiteral("No se puede leer el valor de la hoja \"Hoja1\", fila 2, "
                                       "columna B (c2)") +
                            kSinResultado);
    }
    // A formula without a result is neither empty nor blank, so code that skips empty cells does
    // not pass over it. Both are true just for the empty text result.
    QCOMPARE(h->Vacia(1), texto.isEmpty() && !texto.isNull());
    QCOMPARE(h->EnBlanco(1), texto.isEmpty() && !texto.isNull());
    if (!texto.isNull()) QCOMPARE(h->Texto(1), texto);
    QVERIFY(!h->Siguiente());
}

void TstLectorXlsx::hostiles_data()
{
    // mensaje is a fragment that the error must contain. hostiles then requires the whole message
    // to be the same when the parts are inflated on the other thread.
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("mensaje");

    const QByteArray bueno = Zip(PartesMinimas(ConTitulos("<row r=\"2\"><c r=\"A2\"><v>1</v></c>"
                                                          "</row>")));
    QTest::newRow("basura") << QByteArray("esto no es un libro") << "no es un libro de Excel";
    QTest::newRow("vacío") << QByteArray() << "no es un libro de Excel";
    // The signature of an OLE compound file padded to 512 bytes, which is the kind of container
    // Excel puts a password-protected workbook in.
    QTest::newRow("cifrado (OLE)") << QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, 0)
                                   << "protegido con contraseña";
    // Half the archive is gone, and with it the directory that ZIP keeps at the end.
    QTest::newRow("truncado") << bueno.left(bueno.size() / 2) << "dañado";
    // Stored and not compressed, so the word can be found and changed in place. The replacement
    // has the same length and leaves all sizes and offsets right.
    QByteArray danado = Zip(PartesMinimas(ConTitulos(QByteArray(
                                "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>texto largo "
                                "para que el trozo comprimido tenga cuerpo</t></is></c></row>"))),
                            false);
    danado.replace("cuerpo", "cuerpX"); // stored data no longer matches its CRC
    QTest::newRow("CRC dañado") << danado << "dañado";

    // Entity b expands to four copies of a. The cases below use it in the workbook, the sheet and
    // the strings; each must be refused for the DOCTYPE itself.
    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaa\"><!ENTITY "
                               "b \"&a;&a;&a;&a;\">]>";
    Partes libroDoctype = PartesMinimas(ConTitulos({}));
    libroDoctype[1].second.prepend(doctype);
    QTest::newRow("DOCTYPE en el libro") << Zip(libroDoctype) << "DOCTYPE";
    QTest::newRow("DOCTYPE en la hoja")
        << Zip(PartesMinimas(doctype + "<worksheet><sheetData><row><c><v>&b;</v></c></row>"
                                       "</sheetData></worksheet>"))
        << "DOCTYPE";
    QTest::newRow("DOCTYPE en cadenas")
        << Zip(PartesMinimas(ConTitulos({}), doctype + Cadenas("<si><t>&b;</t></si>")))
        << "DOCTYPE";
    // Twenty nines do not fit in 64 bits, so an index read without an overflow check could wrap
    // round to a valid one.
    QTest::newRow("índice de cadena enorme")
        << Zip(PartesMinimas(ConTitulos("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>99999999999999999999"
                                        "</v></c></row>"),
                             Cadenas("<si><t>a</t></si>")))
        << "cadena compartida";
    QTest::newRow("índice sin cadenas")
        << Zip(PartesMinimas(ConTitulos("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>")))
        << "cadena compartida \"0\"";
    // XFE is the column right after XFD, the last one allowed. The cases that follow go one past
    // row 1048576 and use a fourth letter.
    QTest::newRow("columna más allá de XFD")
        << Zip(PartesMinimas(ConTitulos("<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>")))
        << "XFD1048576";
    QTest::newRow("celda más allá de la última fila")
        << Zip(PartesMinimas(ConTitulos("<row r=\"2\"><c r=\"A1048577\"><v>1</v></c></row>")))
        << "\"A1048577\" no es válida";
    QTest::newRow("columna de cuatro letras")
        << Zip(PartesMinimas(ConTitulos("<row r=\"2\"><c r=\"AAAA2\"><v>1</v></c></row>")))
        << "\"AAAA2\" no es válida";
    QTest::newRow("fila más allá del límite")
        << Zip(PartesMinimas(ConTitulos("<row r=\"1048577\"><c><v>1</v></c></row>")))
        << "número de fila \"1048577\"";
    // The closing sheetData and worksheet tags take 24 bytes, so chopping 30 also removes ">1</v>"
    // and the part ends in the middle of a tag, at "<v".
    QTest::newRow("XML truncado")
        << Zip(PartesMinimas(ConTitulos("<row r=\"2\"><c r=\"A2\"><v>1</v>").chopped(30)))
        << "no es un XML válido";
    QTest::newRow("XML mal cerrado")
        << Zip(PartesMinimas(Hoja("<row><c><v>1</row>"))) << "no es un XML válido";
    // Keeps the first three parts of PartesMinimas, so the relationship to the sheet remains while
    // the sheet itself is gone.
    QTest::newRow("falta la hoja")
        << Zip(PartesMinimas(ConTitulos({})).mid(0, 3)) << "falta la parte";
    // A UTF-16 byte order mark followed by "<w" and nothing else. The length 6 is given because
    // the literal contains zero bytes, at which it would otherwise be cut.
    QTest::newRow("UTF-16 cortado")
        << Zip(PartesMinimas(QByteArray("\xFF\xFE<\0w\0", 6))) << "no es un XML válido";
    QTest::newRow("no es un libro sino otro paquete")
        << Zip({{"_rels/.rels", Relaciones({{"officeDocument", "word/document.xml"}})},
                {"word/document.xml", "<document/>"}})
        << "no es un libro de Excel";
}

void TstLectorXlsx::hostiles()
{
    QFETCH(QByteArray, datos);
    QFETCH(QString, mensaje);
    const QString error = LeerTodo(datos);
    QVERIFY2(error.contains(mensaje), qPrintable(error));
    // With adelanto at 0 the parts are inflated ahead on a second thread. Whichever thread meets
    // the damage, the user must see the same message.
    LimitesLibro adelantado;
    adelantado.adelanto = 0;
    QCOMPARE(LeerTodo(datos, adelantado), error);
}

void TstLectorXlsx::formas_data()
{
    QTest::addColumn<FormaLibro>("forma");
    for (const FormaLibro& f : FormasLibro())
        QTest::newRow(qPrintable(f.nombre)) << f;
}

// Each shape read as Excel shows it, on both roads of inflating; the sheet as the imports
// read it is also what VistaHoja writes of it.
void TstLectorXlsx::formas()
{
    QFETCH(FormaLibro, forma);
    // Runs each shape with the default threshold and with 0. The cast keeps both elements of the
    // list the same type, which the loop needs.
    for (const qint64 adelanto : {LimitesLibro().adelanto, qint64(0)}) {
        LimitesLibro limites;
        limites.adelanto = adelanto;
        try {
            LibroExcel libro(forma.libro, forma.nombre + QStringLiteral(".xlsx"), limites);
            QCOMPARE(libro.Hojas(), forma.hojas);
            auto hoja = libro.AbrirHoja(QStringLiteral("Datos"));
            QStringList lineas{VistaHoja::Titulos(*hoja)};
            while (hoja->Siguiente())
                lineas << VistaHoja::Registro(*hoja);
            QCOMPARE(lineas, forma.lineas);
        } catch (const ErrorOperacion& e) {
            // An error passes only if the shape expects one and the message contains its text.
            // This may happen on opening the workbook, on opening the sheet or halfway through the
            // rows.
            QVERIFY2(!forma.error.isEmpty() && e.Mensaje().contains(forma.error),
                     qPrintable(e.Mensaje()));
            QVERIFY(
                e.Mensaje().startsWith(QStringLiteral("El libro \"%1.xlsx\"").arg(forma.nombre)));
            continue;
        }
        // Reached just when nothing was thrown, since the catch block moves on to the next
        // threshold. A shape that should have failed is caught here.
        QVERIFY(forma.error.isEmpty());
    }
}

// What VistaHoja writes is what the imports' reads give: the same text, the same number to
// the last bit, the same day.
void TstLectorXlsx::vistaComoImportaciones()
{
    for (const FormaLibro& f : FormasLibro()) {
        if (!f.error.isEmpty()) continue;
        LibroExcel libro(f.libro, f.nombre);
        auto hoja = libro.AbrirHoja(QStringLiteral("Datos"));
        while (hoja->Siguiente()) {
            for (int i = 0; i < hoja->AnchoFila(); ++i) {
                const QString celda = VistaHoja::Celda(*hoja, i);
                // Names the shape, sheet row and column in a failure, because one test goes
                // through the cells of all the shapes.
                const QString donde =
                    f.nombre + QStringLiteral(" %1:%2").arg(hoja->FilaActual()).arg(i);
                switch (hoja->ClaseDe(i)) {
                case HojaExcel::Clase::Numero:
                    // Compared with == on purpose: the text must hold enough digits to give back
                    // the same double, and QCOMPARE would allow a small difference.
                    QVERIFY2(celda.toDouble() == hoja->Numero(i), qPrintable(donde));
                    break;
                case HojaExcel::Clase::Fecha:
                    // The first ten characters are the day as yyyy-MM-dd; whatever follows, such
                    // as a time, is left out of the comparison.
                    QCOMPARE(celda.left(10), hoja->Fecha(i).toString(QStringLiteral("yyyy-MM-dd")));
                    break;
                case HojaExcel::Clase::Hora:
                    QCOMPARE(celda, hoja->Texto(i));
                    QCOMPARE(hoja->Fecha(i), QDate(1899, 12, 30));
                    break;
                default:
                    QCOMPARE(celda, hoja->Texto(i));
                    std::string espacio;
                    const std::string_view utf8 = hoja->Utf8(i, espacio);
                    QCOMPARE(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), celda);
                }
            }
        }
    }
}

void TstLectorXlsx::topes()
{
    // A zip bomb: a sheet of 16 MB of blanks that deflates to some sixteen kilobytes. The
    // proportion check stops it once the floor is passed (lowered here to keep the test quick).
    QByteArray bomba = ConTitulos(QByteArray());
    bomba.insert(bomba.indexOf("</sheetData>"), QByteArray(16 << 20, ' '));
    LimitesLibro vigilante;
    // 1 MB in place of the default floor, so the proportion check begins early in the 16 MB part.
    vigilante.piso = 1 << 20;
    QString error = LeerTodo(Zip(PartesMinimas(bomba)), vigilante);
    QVERIFY2(error.contains(QStringLiteral("500 veces su tamaño comprimido")), qPrintable(error));

    // A cap on one part, checked while inflating.
    LimitesLibro chicos;
    // The rows added below come to roughly 40 bytes each, about 1.5 MB in all, so the cap of 1 MB
    // is passed while the sheet is being read.
    chicos.hoja = 1 << 20;
    QByteArray grande = ConTitulos(QByteArray());
    QByteArray filas;
    for (int i = 2; i < 40000; ++i)
        filas += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" + QByteArray::number(i) +
                 "</v></c></row>";
    grande.insert(grande.indexOf("</sheetData>"), filas);
    error = LeerTodo(Zip(PartesMinimas(grande)), chicos);
    QVERIFY2(error.contains(QStringLiteral("tamaño permitido (1 MB)")), qPrintable(error));
    chicos.adelanto = 0; // now met on the inflating thread
    QCOMPARE(LeerTodo(Zip(PartesMinimas(grande)), chicos), error);
    // The same workbook under the default limits reads to the end, which shows that the cap caused
    // the error and not the content.
    QCOMPARE(LeerTodo(Zip(PartesMinimas(grande))), QString());

    // The shared strings spend the whole budget of the workbook: the sheet gets nothing.
    QByteArray items;
    for (int i = 0; i < 20000; ++i)
        items += "<si><t>" + QByteArray::number(i) + "</t></si>";
    const Partes partes = PartesMinimas(ConTitulos({}), Cadenas(items));
    LimitesLibro presupuesto;
    // Adds up the exact sizes of all the parts but the sheet. That is enough for the others to be
    // read and leaves nothing over, so the message must name sheet1.xml.
    presupuesto.total = 0;
    for (const auto& [nombre, datos] : partes)
        if (!nombre.endsWith(QLatin1String("sheet1.xml"))) presupuesto.total += datos.size();
    error = LeerTodo(Zip(partes), presupuesto);
    QVERIFY2(error.contains(QStringLiteral("sheet1.xml se expande")), qPrintable(error));
}

// Parts inflated on a second thread read as on one: values cut where a block ends come out
// whole, damage found by that thread gives the same message, and a sheet closed half read
// stops the thread.
void TstLectorXlsx::adelantado_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QString>("mensaje");

    QStringList esperados;
    const QByteArray bueno = LibroPartido(esperados, true);
    QTest::newRow("valores partidos entre bloques") << bueno << esperados << QString();

    // The list is emptied in the call because LibroPartido appends to it; the row added above
    // already holds its own copy. The parts are stored here so the next line can find the text.
    QByteArray crc = LibroPartido(esperados = {}, false);
    // The '<' ties the match to the whole value. Row 14998 has to be one of those with a short
    // text, otherwise there would be nothing to find.
    crc[crc.indexOf("fila14998<")] = 'F'; // still good XML; only the part's CRC tells
    // The expected text takes the same change. The CRC can be judged only at the end of the part,
    // so the rows are all delivered before the error comes.
    esperados[14998][0] = QLatin1Char('F');
    QTest::newRow("CRC dañado al final") << crc << esperados
                                         << "está dañado: no se puede leer la parte "
                                            "xl/worksheets/sheet1.xml";

    // No expected rows are given: adelantado skips that comparison for an empty list and checks
    // the message alone.
    const QByteArray cortado = ParteCortada(bueno, "xl/worksheets/sheet1.xml");
    QTest::newRow("deflate cortado") << cortado << QStringList()
                                     << "está dañado: no se puede leer la parte "
                                        "xl/worksheets/sheet1.xml";
}

void TstLectorXlsx::adelantado()
{
    QFETCH(QByteArray, datos);
    QFETCH(QStringList, esperados);
    QFETCH(QString, mensaje);
    LimitesLibro limites;
    // Sends even the smallest part through the second thread.
    limites.adelanto = 0;
    QStringList leidos;
    QString error;
    try {
        LibroExcel libro(datos, QStringLiteral("prueba.xlsx"), limites);
        auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
        // Rows are gathered as they come, so leidos still holds what was read before an error.
        while (hoja->Siguiente())
            leidos << hoja->Texto(0) + QLatin1Char('|') + hoja->Texto(1);
    } catch (const ErrorOperacion& e) {
        error = e.Mensaje();
    }
    QVERIFY2(mensaje.isEmpty() ? error.isEmpty() : error.contains(mensaje), qPrintable(error));
    if (!esperados.isEmpty()) QCOMPARE(leidos, esperados);
    LimitesLibro unHilo;
    // No part reaches this threshold, so everything is inflated on the reading thread; its message
    // is the reference for the other one.
    unHilo.adelanto = std::numeric_limits<qint64>::max();
    QCOMPARE(error, LeerTodo(datos, unHilo));

    // Closed after a few rows, with the inflating thread blocked ahead of the reader.
    LibroExcel libro(datos, QStringLiteral("prueba.xlsx"), limites);
    auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(hoja->Siguiente());
    // Gives the second thread time to run ahead and fill its blocks. At the end of the function
    // hoja is destroyed before libro, and its destructor must end the waiting thread; otherwise
    // the test would hang here.
    QTest::qWait(20);
}

void TstLectorXlsx::zip64()
{
    // The archive comes from Zip64 and not from Zip, so the sizes and offsets can be found only
    // through the zip64 records.
    const QByteArray datos = Zip64(PartesMinimas(
        ConTitulos("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>zip64</t></is></c></row>")));
    LibroExcel libro(datos, QStringLiteral("z.xlsx"));
    QCOMPARE(PrimeraFila(libro, 1), QStringLiteral("zip64"));
}

// A name or value from the workbook shows in a message cut to 60 characters and "…".
void TstLectorXlsx::mensajesRecortados()
{
    const QString nombre(200, QLatin1Char('N')), titulo(200, QLatin1Char('T'));
    const QString valor(300, QLatin1Char('v'));
    // The third row has a reference of 5000 letters. It is met only when that row is read, so
    // opening the sheet and reading row 2 still work.
    Partes partes =
        PartesMinimas(Hoja("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + titulo.toUtf8() +
                           "</t></is></c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" +
                           valor.toUtf8() + "</t></is></c></row><row r=\"3\"><c r=\"" +
                           QByteArray(5000, 'A') + "3\"><v>1</v></c></row>"));
    // Index 1 is the workbook part, the one place where the sheet's name is written.
    partes[1].second.replace("Hoja1", nombre.toUtf8());
    LibroExcel libro(Zip(partes), QStringLiteral("r.xlsx"));
    const auto error = [](auto leer) {
        try {
            leer();
        } catch (const ErrorOperacion& e) {
            return e.Mensaje();
        }
        return QString();
    };
    const QString corto = nombre.left(60) + QStringLiteral("…");
    QCOMPARE(error([&] { libro.AbrirHoja(QString(300, QLatin1Char('x'))); }),
             QStringLiteral("No existe la hoja \"") + QString(60, QLatin1Char('x')) +
                 QStringLiteral("…\" en el libro \"r.xlsx\"."));
    auto h = libro.AbrirHoja(nombre);
    QVERIFY(h->Siguiente());
    // Three long texts meet in one message: the value, the sheet name and the column title. Each
    // is cut by itself, so the row and column between them stay readable.
    QCOMPARE(error([&] { h->Numero(0); }),
             QStringLiteral("No se puede convertir en número el valor \"") + valor.left(60) +
                 QStringLiteral("…\" de la hoja \"") + corto +
                 QStringLiteral("\", fila 2, columna A (") + titulo.left(60) +
                 QStringLiteral("…)."));
    QCOMPARE(error([&] { h->Siguiente(); }),
             QStringLiteral("El libro \"r.xlsx\" está dañado: la referencia de celda \"") +
                 QString(60, QLatin1Char('A')) +
                 QStringLiteral("…\" no es válida o queda fuera de A1:XFD1048576 (hoja \"") +
                 corto + QStringLiteral("\")."));
}

// Makes a main with a QCoreApplication, so the tests run without a display. The moc output is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TstLectorXlsx)
#include "tst_lectorxlsx.moc"
