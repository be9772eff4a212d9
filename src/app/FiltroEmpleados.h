#pragma once

#include <QString>
#include <QVariantList>

// The employee lists' text filter: an employee shows when its NumEmp or its full name
// contains the text anywhere, as typed, without regard to case.
namespace FiltroEmpleados
{
// The full name as the lists show it: the given names without blanks around, a blank, the
// paternal surname, a blank, the maternal surname (a missing part reads as empty).
extern const QString kNombreCompleto;

// A condition over Empleados with ? placeholders and the values to bind, in order. An
// empty text gives no condition: every employee.
struct Condicion {
    QString sql;
    QVariantList valores;
};
Condicion NumEmpONombre(const QString& texto);
} // namespace FiltroEmpleados
