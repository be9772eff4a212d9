#pragma once

#include "ZipMemoria.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Workbooks written by hand in the shapes real producers write, each with what Excel shows
// of it, worked out by hand: the sheet as `valtiner-cli libro --hoja Datos` prints it, or
// the refusal. Shared by the reader's tests, the CLI's and the fuzz corpus.
struct FormaLibro {
    QString nombre;     // a file name, without its extension
    QByteArray libro;   // the .xlsx
    QByteArray hoja;    // its sheet part as stored
    QStringList hojas;  // the sheets listed, in order
    QStringList lineas; // the sheet Datos as printed; empty when refused
    QString error;      // part of the refusal's message, when refused
};

namespace FormasLibroDetalle
{
using Partes = QList<std::pair<QString, QByteArray>>;

inline const QByteArray kNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const QByteArray kRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A relationships part: each (type, target) with the ids rId1, rId2...
inline QByteArray Rels(const QList<std::pair<QByteArray, QByteArray>>& lista,
                       const QByteArray& base = kRel)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
                     "schemas.openxmlformats.org/package/2006/relationships\">";
    int n = 1;
    for (const auto& [tipo, destino] : lista)
        xml += "<Relationship Id=\"rId" + QByteArray::number(n++) + "\" Type=\"" + base + "/" +
               tipo + "\" Target=\"" + destino + "\"/>";
    return xml + "</Relationships>";
}

// A title row of inline strings from tab-separated names, as the header line prints them.
inline QByteArray Titulos(const QString& nombres)
{
    QByteArray fila = "<row r=\"1\">";
    for (const QString& n : nombres.split(QLatin1Char('\t')))
        fila += "<c t=\"inlineStr\"><is><t>" + n.toUtf8() + "</t></is></c>";
    return fila + "</row>";
}

inline QByteArray Hoja(const QByteArray& filas)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"" +
           kNs + "\"><sheetData>" + filas + "</sheetData></worksheet>";
}

// A workbook whose sheet "Datos" is hoja, with shared strings and styles when given.
inline Partes Paquete(const QByteArray& hoja, const QByteArray& cadenas = {},
                      const QByteArray& estilos = {})
{
    QList<std::pair<QByteArray, QByteArray>> rels{{"worksheet", "worksheets/sheet1.xml"}};
    if (!cadenas.isEmpty())
        rels.append(std::pair<QByteArray, QByteArray>("sharedStrings", "sharedStrings.xml"));
    if (!estilos.isEmpty()) rels.append(std::pair<QByteArray, QByteArray>("styles", "styles.xml"));
    Partes p{{"_rels/.rels", Rels({{"officeDocument", "xl/workbook.xml"}})},
             {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" +
                                     kNs + "\" xmlns:r=\"" + kRel +
                                     "\"><sheets><sheet name=\"Datos\" sheetId=\"1\" "
                                     "r:id=\"rId1\"/></sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels", Rels(rels)},
             {"xl/worksheets/sheet1.xml", hoja}};
    if (!cadenas.isEmpty())
        p.append({"xl/sharedStrings.xml", "<sst xmlns=\"" + kNs + "\">" + cadenas + "</sst>"});
    if (!estilos.isEmpty()) p.append({"xl/styles.xml", estilos});
    return p;
}

// The same XML in UTF-16 with its byte-order mark, and its declaration saying so.
inline QByteArray Utf16(QByteArray xml, bool mayor)
{
    xml.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    const QString texto = QString::fromUtf8(xml);
    QByteArray r = mayor ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        const char alto = char(u >> 8), bajo = char(u & 0xFF);
        r += mayor ? alto : bajo;
        r += mayor ? bajo : alto;
    }
    return r;
}
} // namespace FormasLibroDetalle

inline QList<FormaLibro> FormasLibro()
{
    using namespace FormasLibroDetalle;
    QList<FormaLibro> formas;
    const auto agregar = [&](const QString& nombre, const Partes& partes, const QStringList& lineas,
                             const QString& error = {}) {
        QByteArray hoja;
        for (const auto& [parte, datos] : partes)
            if (parte == QLatin1String("xl/worksheets/sheet1.xml")) hoja = datos;
        formas.append({nombre, ZipMemoria(partes), hoja,
                       error.isEmpty() ? QStringList{QStringLiteral("Datos")} : QStringList{},
                       lineas, error});
    };

    // A .NET export writes each cell in a <row> of its own, the title row too: one row each.
    agregar(QStringLiteral("filas_repetidas"),
            Paquete(Hoja("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Curp</t></is></c></row>"
                         "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>Importe</t></is></c>"
                         "</row><row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>Activo</t></is>"
                         "</c></row>"
                         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>AAAA</t></is></c></row>"
                         "<row r=\"2\"><c r=\"B2\"><v>10.5</v></c></row>"
                         "<row r=\"2\"><c r=\"C2\" t=\"b\"><v>1</v></c></row>"
                         "<row r=\"3\"/><row r=\"3\"><c r=\"B3\"><v>7</v></c></row>"
                         "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>BBBB</t></is></c></row>"
                         "<row r=\"4\"><c r=\"C4\" t=\"b\"><v>0</v></c></row>")),
            {"Curp\tImporte\tActivo", "2\tAAAA\t10.5\tVERDADERO", "3\t\t7", "4\tBBBB\t\tFALSO"});

    // t="inlineStr" takes its <is>; a <v> beside it, before or after, is not part of it.
    agregar(QStringLiteral("en_linea_con_v"),
            Paquete(Hoja(Titulos("Clave\tNombre\tSolo v") +
                         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><v>1.0</v><is><t>1.</t></is>"
                         "</c><c r=\"B2\" t=\"inlineStr\"><is><t>Peña</t></is><v>x</v></c>"
                         "<c r=\"C2\" t=\"inlineStr\"><v>sin is</v></c></row>")),
            {"Clave\tNombre\tSolo v", "2\t1.\tPeña\tsin is"});

    // <c t="s"><v/></c>: an empty cell, not a damaged sheet.
    agregar(QStringLiteral("cadena_vacia"),
            Paquete(Hoja(Titulos("Uno\tDos\tTres") +
                         "<row r=\"2\"><c r=\"A2\" t=\"s\"><v/></c><c r=\"B2\" t=\"s\"><v>1</v>"
                         "</c><c r=\"C2\" t=\"s\"><v></v></c></row>"
                         "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c></row>"),
                    "<si><t>primera</t></si><si><t>segunda</t></si>"),
            {"Uno\tDos\tTres", "2\t\tsegunda", "3\tprimera"});

    // Strict t="d": 15:59:59.9999 shows 16:00:00; a time alone is a time; a duration a number
    // of days (11 minutes = 11/1440); a day before 1 March 1900 is written from 30 December
    // 1899, so 1899-12-31 is Excel's 1 January 1900 and 1900-02-27 its 28 February.
    agregar(QStringLiteral("fechas_strict"),
            Paquete(Hoja(Titulos("Alta\tHora\tLapso") +
                         "<row r=\"2\"><c r=\"A2\" t=\"d\"><v>2020-01-15T15:59:59.9999</v></c>"
                         "<c r=\"B2\" t=\"d\"><v>10:59:59.99</v></c><c r=\"C2\" t=\"d\">"
                         "<v>PT0H11M0.000S</v></c></row>"
                         "<row r=\"3\"><c r=\"A3\" t=\"d\"><v>1899-12-31T00:00:00</v></c>"
                         "<c r=\"B3\" t=\"d\"><v>1900-02-27</v></c><c r=\"C3\" t=\"d\">"
                         "<v>1900-03-01T12:30:00</v></c></row>"
                         "<row r=\"4\"><c r=\"A4\" t=\"d\"><v>2024-02-29T08:00:00.4</v></c>"
                         "<c r=\"B4\" t=\"d\"><v>P1DT12H</v></c></row>")),
            {"Alta\tHora\tLapso", "2\t2020-01-15 16:00:00\t11:00:00\t0.007638888888888889",
             "3\t1900-01-01\t1900-02-28\t1900-03-01 12:30:00", "4\t2024-02-29 08:00:00\t1.5"});

    // Every part in UTF-16 (the workbook big-endian, the rest little-endian), with a
    // character beyond the first plane.
    {
        Partes p = Paquete(Hoja(Titulos("Nombre\tCiudad") +
                                "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" "
                                "t=\"inlineStr\"><is><t>Toluca 😀</t></is></c></row>"),
                           "<si><t>Núñez</t></si>");
        for (auto& [parte, datos] : p)
            datos = Utf16(datos, parte == QLatin1String("xl/workbook.xml"));
        agregar(QStringLiteral("utf16"), p, {"Nombre\tCiudad", "2\tNúñez\tToluca 😀"});
    }

    // Two entries named alike: which one is the sheet is not certain.
    {
        Partes p = Paquete(Hoja(Titulos("A") + "<row r=\"2\"><c><v>1</v></c></row>"));
        p.append({"xl/worksheets/sheet9.xml", Hoja(Titulos("A") + "<row r=\"2\"><c><v>2</v>"
                                                                  "</c></row>")});
        FormaLibro f{QStringLiteral("entradas_repetidas"),
                     ZipMemoria(p, false).replace("sheet9.xml", "sheet1.xml"),
                     p[3].second,
                     {},
                     {},
                     QStringLiteral("está dañado: contiene dos veces la parte "
                                    "xl/worksheets/sheet1.xml")};
        formas.append(f);
    }

    // The workbook's relationships part left out: no sheet can be found.
    {
        Partes p = Paquete(Hoja(Titulos("A") + "<row r=\"2\"><c><v>1</v></c></row>"));
        p.removeAt(2);
        agregar(QStringLiteral("sin_relaciones_libro"), p, {},
                QStringLiteral("está dañado: falta la parte xl/_rels/workbook.xml.rels"));
    }

    // A package index that is no XML: the workbook is at its usual place.
    {
        Partes p = Paquete(Hoja(Titulos("A") + "<row r=\"2\"><c><v>1</v></c></row>"));
        p[0].second = "<Relationships><Relationship Id=";
        agregar(QStringLiteral("rels_ilegible"), p, {"A", "2\t1"});
    }

    // r="0" on every cell: placed by position.
    agregar(QStringLiteral("r_cero"),
            Paquete(Hoja(Titulos("A\tB\tC") +
                         "<row r=\"2\"><c r=\"0\"><v>1</v></c><c r=\"0\" t=\"inlineStr\"><is><t>"
                         "b</t></is></c><c r=\"0\"><v>3</v></c></row>")),
            {"A\tB\tC", "2\t1\tb\t3"});

    // Elapsed time is a number of days, whatever its brackets; a negative number in a date
    // format stays a number; a date format still gives a date.
    agregar(QStringLiteral("tiempo_transcurrido"),
            Paquete(Hoja(Titulos("h\thh\tmm\t46\tfecha") +
                         "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>1.25</v></c><c r=\"B2\" s=\"2\">"
                         "<v>1.25</v></c><c r=\"C2\" s=\"3\"><v>0.5</v></c><c r=\"D2\" s=\"4\">"
                         "<v>30.5</v></c><c r=\"E2\" s=\"5\"><v>-1</v></c></row>"
                         "<row r=\"3\"><c r=\"E3\" s=\"5\"><v>45292</v></c></row>"),
                    {},
                    "<styleSheet xmlns=\"" + kNs +
                        "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/>"
                        "<numFmt numFmtId=\"165\" formatCode=\"[hh]\"/><numFmt numFmtId=\"166\" "
                        "formatCode=\"[mm]:ss\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
                        "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/>"
                        "<xf numFmtId=\"46\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"),
            {"h\thh\tmm\t46\tfecha", "2\t1.25\t1.25\t0.5\t30.5\t-1", "3\t\t\t\t\t2024-01-01"});

    // What was already right: _xHHHH_ escapes decoded, then \ tab CR LF escaped on output;
    // a dialog sheet is not listed.
    {
        Partes p = Paquete(Hoja(Titulos("Texto\tRuta") +
                                "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" "
                                "t=\"inlineStr\"><is><t xml:space=\"preserve\">c:\\dir&#9;x&#10;y"
                                "</t></is></c></row>"),
                           "<si><t>uno_x000D_dos</t></si>");
        p[1].second.replace("</sheets>", "<sheet name=\"Diálogo\" sheetId=\"2\" r:id=\"rId9\"/>"
                                         "</sheets>");
        const QByteArray dialogo = "<Relationship Id=\"rId9\" Type=\"" + kRel +
                                   "/dialogsheet\" Target=\"dialogsheets/sheet1.xml\"/>";
        p[2].second.replace("</Relationships>", QByteArray(dialogo + "</Relationships>"));
        p.append({"xl/dialogsheets/sheet1.xml", "<dialogsheet xmlns=\"" + kNs + "\"/>"});
        agregar(QStringLiteral("escapes_y_dialogo"), p,
                {"Texto\tRuta", "2\tuno\\rdos\tc:\\\\dir\\tx\\ny"});
    }
    return formas;
}
