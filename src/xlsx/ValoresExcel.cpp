#include "xlsx/ValoresExcel.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace
{
const QDate kCero1900(1899, 12, 30);
const QDate kCero1904(1904, 1, 1);
// 31 December 9999, the last day Excel shows.
constexpr double kSerieMaxima = 2958465.0;
constexpr qint64 kMsDia = 86400000;

bool EsBlancoAscii(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A plain decimal of at most 15 digits, as most cells hold a number: the digits and the power
// of ten are exact doubles and one division rounds correctly, so the value is the one
// from_chars gives, at a fraction of the cost. False for anything else.
bool DecimalCorto(std::string_view t, double& valor)
{
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negativo = t.front() == '-';
    quint64 cifras = 0;
    int n = 0, decimales = -1;
    for (size_t i = negativo ? 1 : 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            cifras = cifras * 10 + static_cast<quint64>(c - '0');
            if (++n > 15) return false;
            if (decimales >= 0) ++decimales;
        } else if (c == '.' && decimales < 0) {
            decimales = 0;
        } else {
            return false;
        }
    }
    if (n == 0) return false;
    double v = static_cast<double>(cifras);
    if (decimales > 0) v /= kPotencias[decimales];
    valor = negativo ? -v : v;
    return true;
}

int ValorHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// "[h]", "[mm]", "[ss]": a bracket of one letter repeated, Excel's elapsed-time mark.
bool EsTranscurrido(QStringView dentro)
{
    if (dentro.isEmpty()) return false;
    const QChar letra = dentro.front().toLower();
    if (letra != QLatin1Char('h') && letra != QLatin1Char('m') && letra != QLatin1Char('s'))
        return false;
    for (const QChar c : dentro)
        if (c.toLower() != letra) return false;
    return true;
}

// The letters outside quotes, brackets and escapes of the first section of a format code;
// transcurrido tells whether that section holds an elapsed-time bracket.
QString Letras(const QString& codigo, bool& transcurrido)
{
    QString letras;
    bool comillas = false;
    transcurrido = false;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i];
        if (comillas) {
            comillas = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            comillas = true;
        } else if (c == QLatin1Char(';')) {
            break;
        } else if (c == QLatin1Char('[')) {
            const qsizetype fin = codigo.indexOf(QLatin1Char(']'), i);
            if (fin < 0) break;
            transcurrido =
                transcurrido || EsTranscurrido(QStringView(codigo).mid(i + 1, fin - i - 1));
            i = fin;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else {
            letras += c;
        }
    }
    return letras;
}
} // namespace

namespace ValoresExcel
{

QString TextoGeneral(double valor)
{
    if (valor == 0.0 || !std::isfinite(valor)) return QStringLiteral("0");
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::general, 15);
    QString texto = QString::fromLatin1(buf, r.ptr - buf);
    texto.replace(QLatin1Char('e'), QLatin1Char('E'));
    return texto;
}

bool NumeroXml(std::string_view t, double& valor)
{
    while (!t.empty() && EsBlancoAscii(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && EsBlancoAscii(t.back()))
        t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return false;
    // from_chars takes "inf" and "nan", which no cell holds.
    const char c = t.front() == '-' && t.size() > 1 ? t[1] : t.front();
    if (!(c >= '0' && c <= '9') && c != '.') return false;
    if (DecimalCorto(t, valor)) return true;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
    valor = v;
    return true;
}

bool NumeroTexto(const QString& texto, double& valor)
{
    static const QRegularExpression agrupado(QStringLiteral("^\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QString t = texto.trimmed();
    QString signo;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        signo = t.left(1);
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(QLatin1Char('$'))) t = t.mid(1).trimmed();
    if (t.contains(QLatin1Char(','))) {
        if (!agrupado.match(t).hasMatch()) return false;
        t.remove(QLatin1Char(','));
    }
    if (t.isEmpty()) return false;
    const QByteArray bytes = (signo + t).toLatin1();
    return NumeroXml(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), valor);
}

bool FechaDeSerie(double serie, bool sistema1904, QDate& fecha, QTime* hora)
{
    if (!std::isfinite(serie) || serie < 0 || serie >= kSerieMaxima + 1) return false;
    double dias = std::floor(serie);
    qint64 ms = std::llround((serie - dias) * static_cast<double>(kMsDia));
    if (ms >= kMsDia) {
        dias += 1;
        ms -= kMsDia;
    }
    const auto n = static_cast<qint64>(dias);
    if (sistema1904)
        fecha = kCero1904.addDays(n);
    else if (n < 1)
        fecha = kCero1900; // a time with no date
    else if (n < 60)
        fecha = kCero1900.addDays(n + 1);
    else if (n == 60)
        fecha = QDate(1900, 2, 28); // Excel's 29 February 1900, a day that never was
    else
        fecha = kCero1900.addDays(n);
    if (fecha.year() > 9999) return false;
    if (hora) *hora = QTime(0, 0).addMSecs(static_cast<int>(ms));
    return true;
}

bool FechaTexto(const QString& texto, QDate& fecha, QTime* hora)
{
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[T ](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?"
        "(?:Z|[+-]\\d{2}:?\\d{2})?$"));
    static const QRegularExpression dma(QStringLiteral(
        "^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString t = texto.trimmed();
    QRegularExpressionMatch m = iso.match(t);
    int a = 0, mes = 0, d = 0;
    if (m.hasMatch()) {
        a = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else {
        m = dma.match(t);
        if (!m.hasMatch()) return false;
        d = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        a = m.captured(3).toInt();
    }
    const QDate f(a, mes, d);
    const QTime h = m.captured(4).isEmpty() ? QTime(0, 0)
                                            : QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                                    m.captured(6).toInt());
    if (!f.isValid() || !h.isValid()) return false;
    fecha = f;
    if (hora) *hora = h;
    return true;
}

QString TextoFecha(const QDate& fecha, const QTime& hora, bool soloHora, bool iso)
{
    // Shown to the second, as Excel shows h:mm:ss: 15:59:59.9999 is 16:00:00, and half a
    // second before midnight is the next day.
    QDate dia = fecha;
    QTime h = hora.isValid() ? hora : QTime(0, 0);
    const int ms = h.msec();
    h = h.addMSecs(ms >= 500 ? 1000 - ms : -ms);
    if (ms >= 500 && h == QTime(0, 0)) dia = dia.addDays(1);
    const QString textoHora = h.toString(QStringLiteral("HH:mm:ss"));
    if (soloHora) return textoHora;
    const QString f =
        dia.toString(iso ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("dd/MM/yyyy"));
    return h == QTime(0, 0) ? f : f + QLatin1Char(' ') + textoHora;
}

bool SerieIso(std::string_view crudo, bool sistema1904, double& serie, bool& duracion)
{
    static const QRegularExpression conDia(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?)?"
        "(?:Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    static const QRegularExpression soloHora(
        QStringLiteral("^T?()()()(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?"
                       "(?:Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    static const QRegularExpression lapso(QStringLiteral(
        "^(-)?P(?:(\\d+(?:[.,]\\d+)?)W)?(?:(\\d+(?:[.,]\\d+)?)D)?(?:T(?:(\\d+(?:[.,]\\d+)?)H)?"
        "(?:(\\d+(?:[.,]\\d+)?)M)?(?:(\\d+(?:[.,]\\d+)?)S)?)?$"));
    const QString t =
        QString::fromUtf8(crudo.data(), static_cast<qsizetype>(crudo.size())).trimmed();
    if (t.isEmpty()) return false;
    const auto numero = [](const QString& texto) {
        return QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    };
    QRegularExpressionMatch m = lapso.match(t);
    // Years and months of a duration have no fixed length: such a value is not read.
    if (m.hasMatch() && t != QLatin1String("P") && !t.endsWith(QLatin1Char('T'))) {
        const double dias = numero(m.captured(2)) * 7 + numero(m.captured(3)) +
                            numero(m.captured(4)) / 24 + numero(m.captured(5)) / 1440 +
                            numero(m.captured(6)) / 86400;
        if (!std::isfinite(dias) || dias > kSerieMaxima) return false;
        serie = m.captured(1).isEmpty() ? dias : -dias;
        duracion = true;
        return true;
    }
    m = conDia.match(t);
    if (!m.hasMatch()) m = soloHora.match(t);
    if (!m.hasMatch()) return false;
    qint64 dias = 0;
    if (!m.captured(1).isEmpty()) {
        const QDate f(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!f.isValid()) return false;
        // Excel writes these from the same day zero as every serial, 30 December 1899, so a
        // day before 1 March 1900 comes one day before the one it shows (its 29 February
        // 1900 that never was takes the day): 1899-12-31 is its serial 1, 1 January 1900.
        dias = (sistema1904 ? kCero1904 : kCero1900).daysTo(f);
    }
    qint64 ms = 0;
    if (!m.captured(4).isEmpty()) {
        const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
        if (h > 23 || mi > 59 || s > 59) return false;
        const double fraccion = m.captured(7).isEmpty()
                                    ? 0.0
                                    : QString(QStringLiteral("0.") + m.captured(7)).toDouble();
        ms = (h * 3600 + mi * 60 + s) * qint64(1000) + std::llround(fraccion * 1000);
    }
    serie = static_cast<double>(dias) + static_cast<double>(ms) / static_cast<double>(kMsDia);
    duracion = false;
    return true;
}

QString QuitarEscapes(const QString& texto)
{
    if (!texto.contains(QLatin1String("_x"))) return texto;
    QString r;
    r.reserve(texto.size());
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n;) {
        if (texto[i] == QLatin1Char('_') && i + 6 < n && texto[i + 1] == QLatin1Char('x') &&
            texto[i + 6] == QLatin1Char('_')) {
            int codigo = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                const int v = ValorHex(texto[i + k]);
                hex = v >= 0;
                codigo = codigo * 16 + v;
            }
            if (hex) {
                r += QChar(static_cast<char16_t>(codigo));
                i += 7;
                continue;
            }
        }
        r += texto[i++];
    }
    return r;
}

bool EsFormatoFechaIncorporado(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

bool EsFormatoFecha(int id, const QString& codigo)
{
    // Elapsed time ([h]:mm:ss, built-in 46) is a number of days, as Excel holds it: a
    // duration past 24 hours has no date, and one of 30 hours read as 1 January 1900 at
    // 06:00 would be wrong. The number reads as itself.
    constexpr int kTranscurridoIncorporado = 46;
    if (codigo.isEmpty()) return EsFormatoFechaIncorporado(id) && id != kTranscurridoIncorporado;
    static const QRegularExpression letra(QStringLiteral("[dmyhsDMYHS]"));
    bool transcurrido = false;
    QString letras = Letras(codigo, transcurrido);
    if (transcurrido) return false;
    letras.remove(QLatin1String("general"), Qt::CaseInsensitive);
    return letras.contains(letra);
}

QString ParaMensaje(const QString& texto)
{
    constexpr qsizetype kLargo = 60;
    if (texto.size() <= kLargo) return texto;
    qsizetype corte = kLargo;
    if (texto.at(corte - 1).isHighSurrogate()) --corte;
    return texto.left(corte) + QStringLiteral("…");
}

QString ParaMensaje(std::string_view utf8)
{
    // Only the head is decoded: a huge attribute costs nothing here.
    const auto largo = static_cast<qsizetype>(qMin<size_t>(utf8.size(), 4 * 61));
    const QString cabeza = QString::fromUtf8(utf8.data(), largo);
    if (static_cast<qsizetype>(utf8.size()) > largo && cabeza.size() <= 60)
        return cabeza + QStringLiteral("…");
    return ParaMensaje(cabeza);
}

} // namespace ValoresExcel
