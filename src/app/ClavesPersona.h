#pragma once

#include <QString>

// Structure and check digit of the identity keys of a person: CURP, RFC and NSS. Each
// gives the reason a value fails, in Spanish, or an empty text when it passes.
namespace ClavesPersona
{
// 18 characters: four letters, birth date, sex, state, three consonants, a homonym
// character and a check digit from the first 17 with weights 18 to 2, modulo 10.
QString RevisarCurp(const QString& curp);
// A person's RFC: 13 characters, four letters, date, two homonym characters and a
// check character from the first 12 with weights 13 to 2, modulo 11 ("A" for 10).
QString RevisarRfc(const QString& rfc);
// 11 digits; the last is the Luhn check digit of the first ten.
QString RevisarNss(const QString& nss);

int DigitoCurp(const QString& primeros17);
QChar DigitoRfc(const QString& primeros12);
int DigitoNss(const QString& primeros10);
} // namespace ClavesPersona
