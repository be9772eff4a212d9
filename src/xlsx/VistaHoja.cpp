/*
 * Writes a sheet's titles and rows as tab-separated text. Registro and Titulos pass each field
 * through Escapar before joining, so a tab or line break inside a cell can't be taken for a
 * separator; Celda itself returns the text unescaped. Nothing is kept between calls: the caller
 * moves the sheet from row to row.
 */
#include "xlsx/VistaHoja.h"

#include "xlsx/HojaExcel.h"
#include "xlsx/ValoresExcel.h"

#include <charconv>

namespace VistaHoja
{

namespace
{
// The shortest digits that read back as the same number, without an exponent: what the
// import receives, and what a script can parse.
QString Decimal(double valor)
{
    // Catches -0.0 as well, which compares equal to 0.0 and would come out of to_chars as "-0".
    if (valor == 0.0) return QStringLiteral("0");
    // Fixed notation can be long: the largest double has 309 digits, and 5e-324 takes 326
    // characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}
} // namespace

QString Celda(const HojaExcel& hoja, int columna)
{
    QDate fecha;
    QTime hora;
    bool soloHora = false;
    switch (hoja.ClaseDe(columna)) {
    case HojaExcel::Clase::Vacia:
        return {};
    case HojaExcel::Clase::Numero:
        return Decimal(hoja.Numero(columna));
    case HojaExcel::Clase::Fecha:
    case HojaExcel::Clase::Hora:
        hoja.Momento(columna, fecha, hora, soloHora);
        return ValoresExcel::TextoFecha(fecha, hora, soloHora, true);
    default:
        return hoja.Texto(columna);
    }
}

QString Titulos(const HojaExcel& hoja)
{
    QStringList titulos;
    for (const QString& t : hoja.NombresColumnas())
        titulos << Escapar(t);
    return titulos.join(QLatin1Char('\t'));
}

QString Registro(const HojaExcel& hoja)
{
    QString linea = QString::number(hoja.FilaActual());
    QString vacias;
    for (int i = 0; i < hoja.AnchoFila(); ++i) {
        const QString celda = Escapar(Celda(hoja, i));
        // Tabs wait in vacias until a filled cell follows. Row 5 with a, empty, b gives 5, tab, a,
        // two tabs, b; the tabs of a final empty run are never added.
        vacias += QLatin1Char('\t');
        if (celda.isEmpty()) continue;
        linea += vacias + celda;
        vacias.clear();
    }
    return linea;
}

QString Escapar(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case u'\\':
            r += QLatin1String("\\\\");
            break;
        case u'\t':
            r += QLatin1String("\\t");
            break;
        case u'\r':
            r += QLatin1String("\\r");
            break;
        case u'\n':
            r += QLatin1String("\\n");
            break;
        default:
            r += c;
        }
    }
    return r;
}

} // namespace VistaHoja
