#include "app/FiltroEmpleados.h"

#include <QStringList>

namespace
{
// % and _ typed by the user are searched for literally.
QString Patron(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}
} // namespace

const QString FiltroEmpleados::kNombreCompleto = QStringLiteral(
    "trim(ifnull(Nombres,'')) || ' ' || ifnull(Apaterno,'') || ' ' || ifnull(Amaterno,'')");

FiltroEmpleados::Condicion FiltroEmpleados::NumEmpONombre(const QString& texto)
{
    if (texto.isEmpty()) return {};
    const QString enCampos = QStringLiteral(
        "Nombres LIKE ? ESCAPE '\\' OR Apaterno LIKE ? ESCAPE '\\' OR Amaterno LIKE ? ESCAPE '\\'");
    const QString patron = Patron(texto);
    // A text without blanks lies inside one name field when it lies inside the full name,
    // so the fields are searched directly; with blanks, a word of the text must be in a
    // field before the full name is built and searched.
    if (!texto.contains(QLatin1Char(' ')))
        return {QStringLiteral("NumEmp LIKE ? ESCAPE '\\' OR ") + enCampos,
                {patron, patron, patron, patron}};
    QString largo;
    for (const QString& palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (palabra.size() > largo.size()) largo = palabra;
    const QString palabra = Patron(largo);
    return {QStringLiteral("NumEmp LIKE ? ESCAPE '\\' OR ((") + enCampos +
                QStringLiteral(") AND ") + kNombreCompleto + QStringLiteral(" LIKE ? ESCAPE '\\')"),
            {patron, palabra, palabra, palabra, patron}};
}
