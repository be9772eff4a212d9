// Writes the seed corpus of the fuzz targets: real workbooks made by libxlsxwriter, and the
// hostile kinds the reader must refuse. Run by hand when the corpus changes:
//   build/bin/generar_corpus fuzz/corpus
#include "FormasLibro.h"
#include "ZipMemoria.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <xlsxwriter.h>
#include <zip.h>

namespace
{

const QByteArray kNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

bool Guardar(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Parte(const QString& libro, const char* nombre)
{
    int error = 0;
    zip_t* z = zip_open(libro.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!z) return {};
    QByteArray datos;
    zip_stat_t st;
    if (zip_stat(z, nombre, 0, &st) == 0) {
        datos.resize(static_cast<qsizetype>(st.size));
        zip_file_t* f = zip_fopen(z, nombre, 0);
        if (!f || zip_fread(f, datos.data(), st.size) != static_cast<zip_int64_t>(st.size))
            datos.clear();
        if (f) zip_fclose(f);
    }
    zip_close(z);
    return datos;
}

// A workbook of the import's shape: titles, CURPs, amounts, dates, and the odd cells a
// clerk's sheet holds (blanks, formulas, booleans, long and accented texts).
void Basico(const QString& ruta, bool memoriaConstante, int filas)
{
    lxw_workbook_options opciones{};
    opciones.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* libro = workbook_new_opt(ruta.toUtf8().constData(), &opciones);
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Aportaciones");
    const char* titulos[] = {"CURP", "Importe", "Fecha", "Nombre", "Activo"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(hoja, 0, static_cast<lxw_col_t>(c), titulos[c], nullptr);
    for (int f = 1; f <= filas; ++f) {
        char curp[32];
        std::snprintf(curp, sizeof curp, "AAAA%06dHDFBBB%02d", f, f % 100);
        worksheet_write_string(hoja, static_cast<lxw_row_t>(f), 0, curp, nullptr);
        if (f % 9 == 0)
            worksheet_write_formula_num(hoja, static_cast<lxw_row_t>(f), 1, "=1+1", nullptr, 2);
        else if (f % 13 != 0)
            worksheet_write_number(hoja, static_cast<lxw_row_t>(f), 1, f * 1.25, nullptr);
        lxw_datetime dia{2024, 1 + f % 12, 1 + f % 28, 0, 0, 0};
        worksheet_write_datetime(hoja, static_cast<lxw_row_t>(f), 2, &dia, fecha);
        worksheet_write_string(hoja, static_cast<lxw_row_t>(f), 3,
                               f % 5 ? "Peña Núñez José" : "texto largo con espacios   ", nullptr);
        worksheet_write_boolean(hoja, static_cast<lxw_row_t>(f), 4, f % 2, nullptr);
    }
    workbook_add_worksheet(libro, "Vacía");
    lxw_worksheet* otra = workbook_add_worksheet(libro, "Otra hoja");
    worksheet_write_number(otra, 5, 3, 7, nullptr);
    worksheet_write_string(otra, 0, 0, "sólo una celda arriba", nullptr);
    workbook_close(libro);
}

QByteArray Hoja(const QByteArray& filas, const QByteArray& antes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kNs + "\">" + antes +
           "<sheetData>" + filas + "</sheetData></worksheet>";
}

// A package of one sheet and, when given, shared strings.
QByteArray Paquete(const QByteArray& hoja, const QByteArray& cadenas = {})
{
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                      kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!cadenas.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"" + kRel +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    QList<std::pair<QString, QByteArray>> partes{
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + kNs + "\" xmlns:r=\"" + kRel +
                                "\"><sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", hoja}};
    if (!cadenas.isEmpty()) partes.append({"xl/sharedStrings.xml", cadenas});
    return ZipMemoria(partes);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Uso: generar_corpus CARPETA\n");
        return 2;
    }
    const QDir raiz(QString::fromLocal8Bit(argv[1]));
    const QString libros = raiz.filePath("libro"), hojas = raiz.filePath("hoja");
    if (!QDir().mkpath(libros) || !QDir().mkpath(hojas)) return 1;
    const auto libro = [&](const char* nombre) -> QString { return libros + "/" + nombre; };
    const auto hoja = [&](const char* nombre) -> QString { return hojas + "/" + nombre; };

    Basico(libro("real_basico.xlsx"), false, 40);
    Basico(libro("real_memoria_constante.xlsx"), true, 40);
    Basico(hojas + "/.grande.xlsx", false, 1500);
    bool bien = Guardar(hoja("real_basico.xml"),
                        Parte(libro("real_basico.xlsx"), "xl/worksheets/sheet1.xml"));
    bien &= Guardar(hoja("real_memoria_constante.xml"),
                    Parte(libro("real_memoria_constante.xlsx"), "xl/worksheets/sheet1.xml"));
    bien &= Guardar(hoja("real_grande.xml"),
                    Parte(hojas + "/.grande.xlsx", "xl/worksheets/sheet1.xml"));
    QFile::remove(hojas + "/.grande.xlsx");

    const QByteArray real = Leer(libro("real_basico.xlsx"));
    bien &= Guardar(libro("truncado.xlsx"), real.left(real.size() / 2));

    // A sheet of 16 MB of blanks that deflates to some sixteen kilobytes.
    QByteArray bomba = Hoja("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    bomba.insert(bomba.indexOf("</sheetData>"), QByteArray(16 << 20, ' '));
    bien &= Guardar(libro("bomba.xlsx"), Paquete(bomba));

    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
    const QByteArray hojaDoctype = doctype + "<worksheet xmlns=\"" + kNs +
                                   "\"><sheetData><row><c t=\"inlineStr\"><is><t>"
                                   "&b;</t></is></c></row></sheetData></worksheet>";
    bien &= Guardar(libro("doctype.xlsx"), Paquete(hojaDoctype));
    bien &= Guardar(hoja("doctype.xml"), hojaDoctype);

    const QByteArray fuera = Hoja("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row "
                                  "r=\"2\"><c r=\"A2\" t=\"s\"><v>99</v></c><c r=\"B2\" "
                                  "t=\"s\"><v>-1</v></c></row>");
    bien &= Guardar(libro("cadena_fuera_de_rango.xlsx"),
                    Paquete(fuera, "<sst xmlns=\"" + kNs + "\"><si><t>CURP</t></si></sst>"));
    bien &= Guardar(hoja("cadena_fuera_de_rango.xml"), fuera);

    const QByteArray referencias =
        Hoja("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A0\"><v>1</v></c>"
             "</row><row r=\"3\"><c r=\"XFE3\"><v>1</v></c><c r=\"1A\"><v>2</v></c></row>"
             "<row r=\"0\"><c r=\"AAAAAAAAAAAAAAAAAAAAAAAAA4\"><v>3</v></c></row>");
    bien &= Guardar(libro("referencia_mala.xlsx"), Paquete(referencias));
    bien &= Guardar(hoja("referencia_mala.xml"), referencias);
    bien &= Guardar(hoja("truncada.xml"),
                    Parte(libro("real_basico.xlsx"), "xl/worksheets/sheet1.xml").left(700));
    // The shapes real producers write, each as a workbook and as its sheet alone.
    for (const FormaLibro& f : FormasLibro()) {
        bien &= Guardar(libros + "/forma_" + f.nombre + ".xlsx", f.libro);
        bien &= Guardar(hojas + "/forma_" + f.nombre + ".xml", f.hoja);
    }
    return bien ? 0 : 1;
}
