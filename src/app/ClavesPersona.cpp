#include "app/ClavesPersona.h"

#include <QDate>
#include <QRegularExpression>

namespace
{

// Values of the characters of the two keys' check digits.
const QString kCurp = QStringLiteral("0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
const QString kRfc = QStringLiteral("0123456789ABCDEFGHIJKLMN&OPQRSTUVWXYZ Ñ");

bool FechaValida(const QString& aammdd)
{
    // The century is unknown here; a leap day is valid in 2000 as in 1900's leap years.
    const int mes = aammdd.mid(2, 2).toInt();
    const int dia = aammdd.mid(4, 2).toInt();
    return QDate(2000, mes, dia).isValid();
}

} // namespace

int ClavesPersona::DigitoCurp(const QString& primeros17)
{
    int suma = 0;
    for (int i = 0; i < 17 && i < primeros17.size(); ++i) {
        const int valor = kCurp.indexOf(primeros17[i]);
        if (valor < 0) return -1;
        suma += valor * (18 - i);
    }
    return (10 - suma % 10) % 10;
}

QChar ClavesPersona::DigitoRfc(const QString& primeros12)
{
    int suma = 0;
    for (int i = 0; i < 12 && i < primeros12.size(); ++i) {
        const int valor = kRfc.indexOf(primeros12[i]);
        if (valor < 0) return QChar();
        suma += valor * (13 - i);
    }
    const int resto = suma % 11;
    if (resto == 0) return QLatin1Char('0');
    const int digito = 11 - resto;
    return digito == 10 ? QLatin1Char('A') : QChar(QLatin1Char('0' + digito));
}

int ClavesPersona::DigitoNss(const QString& primeros10)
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

QString ClavesPersona::RevisarCurp(const QString& curp)
{
    if (curp.size() != 18)
        return QStringLiteral("La CURP debe tener 18 caracteres y tiene %1.").arg(curp.size());
    static const QRegularExpression forma(
        QStringLiteral("^[A-ZÑ]{4}[0-9]{6}[HMX][A-Z]{2}[A-ZÑ]{3}[A-Z0-9][0-9]$"));
    if (!forma.match(curp).hasMatch() || !FechaValida(curp.mid(4, 6)))
        return QStringLiteral("La CURP no tiene la forma de una CURP.");
    const int digito = DigitoCurp(curp.left(17));
    if (digito != curp[17].digitValue())
        return QStringLiteral("El dígito verificador de la CURP debería ser %1.").arg(digito);
    return {};
}

QString ClavesPersona::RevisarRfc(const QString& rfc)
{
    if (rfc.size() != 13)
        return QStringLiteral("El RFC de una persona debe tener 13 caracteres y tiene %1.")
            .arg(rfc.size());
    static const QRegularExpression forma(QStringLiteral("^[A-ZÑ&]{4}[0-9]{6}[A-Z0-9]{2}[0-9A]$"));
    if (!forma.match(rfc).hasMatch() || !FechaValida(rfc.mid(4, 6)))
        return QStringLiteral("El RFC no tiene la forma de un RFC de persona.");
    const QChar digito = DigitoRfc(rfc.left(12));
    if (digito != rfc[12])
        return QStringLiteral("El dígito verificador del RFC debería ser %1.").arg(digito);
    return {};
}

QString ClavesPersona::RevisarNss(const QString& nss)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{11}$"));
    if (!forma.match(nss).hasMatch()) return QStringLiteral("El NSS debe tener 11 dígitos.");
    const int digito = DigitoNss(nss.left(10));
    if (digito != nss[10].digitValue())
        return QStringLiteral("El dígito verificador del NSS debería ser %1.").arg(digito);
    return {};
}
