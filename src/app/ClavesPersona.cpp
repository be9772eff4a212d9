#include "app/ClavesPersona.h"

#include <QDate>

namespace
{

// Values of the characters of the two keys' check digits, as in the sequences
// 0-9 A-N Ñ O-Z (CURP) and 0-9 A-N & O-Z blank Ñ (RFC); -1 for any other character.
int ValorCurp(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'N') return u - 'A' + 10;
    if (u == u'Ñ') return 24;
    if (u >= 'O' && u <= 'Z') return u - 'O' + 25;
    return -1;
}

int ValorRfc(QChar c)
{
    const char16_t u = c.unicode();
    if (u == '&') return 24;
    if (u == ' ') return 37;
    if (u == u'Ñ') return 38;
    return ValorCurp(c);
    return -1;
}

bool Digito(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool Mayuscula(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}

// Each character of texto[desde, desde + n) passes la prueba.
template <typename Prueba>
bool Todos(QStringView texto, qsizetype desde, qsizetype n, Prueba prueba)
{
    for (qsizetype i = desde; i < desde + n; ++i)
        if (!prueba(texto[i])) return false;
    return true;
}

bool FechaValida(QStringView aammdd)
{
    // The century is unknown here; a leap day is valid in 2000 as in 1900's leap years.
    const int mes = (aammdd[2].unicode() - '0') * 10 + (aammdd[3].unicode() - '0');
    const int dia = (aammdd[4].unicode() - '0') * 10 + (aammdd[5].unicode() - '0');
    return QDate(2000, mes, dia).isValid();
}

int SumaCurp(QStringView primeros17)
{
    int suma = 0;
    for (int i = 0; i < 17 && i < primeros17.size(); ++i) {
        const int valor = ValorCurp(primeros17[i]);
        if (valor < 0) return -1;
        suma += valor * (18 - i);
    }
    return (10 - suma % 10) % 10;
}

QChar SumaRfc(QStringView primeros12)
{
    int suma = 0;
    for (int i = 0; i < 12 && i < primeros12.size(); ++i) {
        const int valor = ValorRfc(primeros12[i]);
        if (valor < 0) return QChar();
        suma += valor * (13 - i);
    }
    const int resto = suma % 11;
    if (resto == 0) return QLatin1Char('0');
    const int digito = 11 - resto;
    return digito == 10 ? QLatin1Char('A') : QChar(QLatin1Char('0' + digito));
}

int SumaNss(QStringView primeros10)
{
    int suma = 0;
    for (int i = 0; i < 10 && i < primeros10.size(); ++i) {
        int d = primeros10[i].digitValue();
        if (d < 0) return -1;
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        suma += d;
    }
    return (10 - suma % 10) % 10;
}

} // namespace

int ClavesPersona::DigitoCurp(const QString& primeros17)
{
    return SumaCurp(primeros17);
}

QChar ClavesPersona::DigitoRfc(const QString& primeros12)
{
    return SumaRfc(primeros12);
}

int ClavesPersona::DigitoNss(const QString& primeros10)
{
    return SumaNss(primeros10);
}

QString ClavesPersona::RevisarCurp(const QString& curp)
{
    if (curp.size() != 18)
        return QStringLiteral("La CURP debe tener 18 caracteres y tiene %1.").arg(curp.size());
    // Four letters, birth date, sex H, M or X, state, three consonants, homonym, digit.
    auto letra = [](QChar c) { return Mayuscula(c) || c == u'Ñ'; };
    const QStringView v(curp);
    const char16_t sexo = curp[10].unicode();
    if (!Todos(v, 0, 4, letra) || !Todos(v, 4, 6, Digito) ||
        (sexo != 'H' && sexo != 'M' && sexo != 'X') || !Todos(v, 11, 2, Mayuscula) ||
        !Todos(v, 13, 3, letra) || !(Mayuscula(curp[16]) || Digito(curp[16])) ||
        !Digito(curp[17]) || !FechaValida(v.mid(4, 6)))
        return QStringLiteral("La CURP no tiene la forma de una CURP.");
    const int digito = SumaCurp(v.left(17));
    if (digito != curp[17].digitValue())
        return QStringLiteral("El dígito verificador de la CURP debería ser %1.").arg(digito);
    return {};
}

QString ClavesPersona::RevisarRfc(const QString& rfc)
{
    if (rfc.size() != 13)
        return QStringLiteral("El RFC de una persona debe tener 13 caracteres y tiene %1.")
            .arg(rfc.size());
    // Four letters, date, two homonym characters, check character.
    const QStringView v(rfc);
    auto letra = [](QChar c) { return Mayuscula(c) || c == u'Ñ' || c == u'&'; };
    auto alfanumerico = [](QChar c) { return Mayuscula(c) || Digito(c); };
    if (!Todos(v, 0, 4, letra) || !Todos(v, 4, 6, Digito) || !Todos(v, 10, 2, alfanumerico) ||
        !(Digito(rfc[12]) || rfc[12] == u'A') || !FechaValida(v.mid(4, 6)))
        return QStringLiteral("El RFC no tiene la forma de un RFC de persona.");
    const QChar digito = SumaRfc(v.left(12));
    if (digito != rfc[12])
        return QStringLiteral("El dígito verificador del RFC debería ser %1.").arg(digito);
    return {};
}

QString ClavesPersona::RevisarNss(const QString& nss)
{
    if (nss.size() != 11 || !Todos(nss, 0, 11, Digito))
        return QStringLiteral("El NSS debe tener 11 dígitos.");
    const int digito = SumaNss(QStringView(nss).left(10));
    if (digito != nss[10].digitValue())
        return QStringLiteral("El dígito verificador del NSS debería ser %1.").arg(digito);
    return {};
}
