// Fuzzes the workbook reader. The first byte picks the form of the rest: a whole archive as
// it comes, or the parts of a workbook (sheet, shared strings, styles, workbook,
// relationships) split by "~~~~" and zipped here, so the mutations reach the XML readers
// instead of dying on the archive's checksums.
#include "ZipMemoria.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/xlsx/HojaExcel.h"
#include "plataforma/xlsx/LibroExcel.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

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

void LeerHoja(HojaExcel& hoja)
{
    const QStringList titulos = hoja.NombresColumnas();
    int filas = 0;
    while (hoja.Siguiente() && ++filas < 5000) {
        hoja.FilaActual();
        hoja.FilasEstimadas();
        for (int i = 0; i < titulos.size() + 2 && i < 64; ++i) {
            hoja.Vacia(i);
            hoja.Texto(i);
            Intentar([&] { hoja.Numero(i); });
            Intentar([&] { hoja.Entero(i); });
            Intentar([&] { hoja.Fecha(i); });
        }
        for (const QString& t : titulos)
            Intentar([&] { hoja.Texto(t); });
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    if (largo == 0) return 0;
    const QByteArray resto(reinterpret_cast<const char*>(datos) + 1,
                           static_cast<qsizetype>(largo - 1));
    const bool crudo = datos[0] & 1;
    const QByteArray archivo = crudo ? resto : Armar(resto, datos[0] & 2);

    // Caps lowered so a run spends its time on shapes, not on inflating.
    LimitesLibro limites;
    limites.parteChica = 1 << 20;
    limites.cadenas = 4 << 20;
    limites.hoja = 8 << 20;
    limites.total = 16 << 20;
    limites.piso = 1 << 20;
    Intentar([&] {
        LibroExcel libro(archivo, QStringLiteral("fuzz.xlsx"), limites);
        libro.Sistema1904();
        for (const QString& nombre : libro.Hojas())
            Intentar([&] {
                auto hoja = libro.AbrirHoja(nombre);
                LeerHoja(*hoja);
            });
        Intentar([&] { libro.AbrirHoja(QStringLiteral("no existe")); });
    });
    return 0;
}
