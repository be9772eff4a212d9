// Entry points of the workbook reader's fuzz targets, shared by the libFuzzer builds and by
// the corpus replay that runs under ctest.
#include "EntradasFuzz.h"

#include "ZipMemoria.h"
#include "base/ErrorOperacion.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QByteArray>
#include <QList>

namespace
{
const QByteArray kLibro =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Hoja2\" sheetId=\"2\" "
    "r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kRelaciones =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"http://schemas."
    "openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

QByteArray Armar(const QByteArray& resto, bool comprimir)
{
    QList<QByteArray> trozos;
    qsizetype desde = 0;
    while (trozos.size() < 4) {
        const qsizetype corte = resto.indexOf("~~~~", desde);
        if (corte < 0) break;
        trozos << resto.mid(desde, corte - desde);
        desde = corte + 4;
    }
    trozos << resto.mid(desde);
    while (trozos.size() < 5)
        trozos << QByteArray();
    const QByteArray libro = trozos[3].isEmpty() ? kLibro : trozos[3];
    const QByteArray relaciones = trozos[4].isEmpty() ? kRelaciones : trozos[4];
    QList<std::pair<QString, QByteArray>> partes{{"xl/workbook.xml", libro},
                                                 {"xl/_rels/workbook.xml.rels", relaciones},
                                                 {"xl/worksheets/sheet1.xml", trozos[0]}};
    if (!trozos[1].isEmpty()) partes.append({"xl/sharedStrings.xml", trozos[1]});
    if (!trozos[2].isEmpty()) partes.append({"xl/styles.xml", trozos[2]});
    return ZipMemoria(partes, comprimir);
}

template <typename F> void Intentar(F&& f)
{
    try {
        f();
    } catch (const ErrorOperacion&) {
    }
}

void LeerHoja(HojaExcel& hoja, int maximoFilas)
{
    const QStringList titulos = hoja.NombresColumnas();
    int filas = 0;
    while (hoja.Siguiente() && ++filas < maximoFilas) {
        hoja.FilaActual();
        hoja.FilasEstimadas();
        for (int i = 0; i < titulos.size() + 2 && i < 64; ++i) {
            hoja.Vacia(i);
            hoja.ClaseDe(i);
            QDate fecha;
            QTime hora;
            bool soloHora = false;
            hoja.Momento(i, fecha, hora, soloHora);
            Intentar([&] { hoja.Texto(i); });
            Intentar([&] { hoja.Numero(i); });
            Intentar([&] { hoja.Entero(i); });
            Intentar([&] { hoja.Fecha(i); });
        }
        for (const QString& t : titulos)
            Intentar([&] { hoja.Texto(t); });
    }
}
void LeerLibro(const QByteArray& archivo, const LimitesLibro& limites, int maximoFilas)
{
    Intentar([&] {
        LibroExcel libro(archivo, QStringLiteral("fuzz.xlsx"), limites);
        libro.Sistema1904();
        for (const QString& nombre : libro.Hojas())
            Intentar([&] {
                auto hoja = libro.AbrirHoja(nombre);
                LeerHoja(*hoja, maximoFilas);
            });
        Intentar([&] { libro.AbrirHoja(QStringLiteral("no existe")); });
    });
}

// Shared strings and styles the sheets of FuzzHoja can point at: texts, a date format.
const QByteArray kCadenas =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"4\" "
    "uniqueCount=\"4\"><si><t>CURP</t></si><si><t>Importe</t></si><si><t xml:space=\"preserve\">"
    " AAAA000000HDFBBB01 </t></si><si><r><t>ri</t></r><r><t>co</t></r></si></sst>";
const QByteArray kEstilos =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts "
    "count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts><cellXfs "
    "count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>"
    "</styleSheet>";

} // namespace

int FuzzLibro(const uint8_t* datos, size_t largo)
{
    if (largo == 0) return 0;
    const QByteArray todo(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    // A real workbook as it comes from disk; otherwise the first byte picks the form.
    QByteArray archivo;
    if (todo.startsWith("PK")) {
        archivo = todo;
    } else {
        const QByteArray resto = todo.mid(1);
        archivo = (datos[0] & 1) ? resto : Armar(resto, datos[0] & 2);
    }
    // Caps lowered so a run spends its time on shapes, not on inflating.
    LimitesLibro limites;
    limites.parteChica = 1 << 20;
    limites.cadenas = 4 << 20;
    limites.hoja = 8 << 20;
    limites.total = 16 << 20;
    limites.piso = 1 << 20;
    // Inputs of odd length inflate their parts on a second thread, so both roads are fuzzed.
    if (largo % 2) limites.adelanto = 0;
    LeerLibro(archivo, limites, 5000);
    return 0;
}

int FuzzHoja(const uint8_t* datos, size_t largo)
{
    const QByteArray hoja(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    const QByteArray archivo = ZipMemoria({{"xl/workbook.xml", kLibro},
                                           {"xl/_rels/workbook.xml.rels", kRelaciones},
                                           {"xl/worksheets/sheet1.xml", hoja},
                                           {"xl/sharedStrings.xml", kCadenas},
                                           {"xl/styles.xml", kEstilos}},
                                          false);
    LimitesLibro limites;
    limites.hoja = 64 << 20;
    limites.total = 128 << 20;
    if (largo % 2) limites.adelanto = 0;
    LeerLibro(archivo, limites, 1 << 20);
    return 0;
}
