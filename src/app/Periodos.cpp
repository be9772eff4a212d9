#include "app/Periodos.h"

#include <QDate>

QStringList Periodos::Nombres()
{
    return {QStringLiteral("1er Bimestre"),  QStringLiteral("2do. Bimestre"),
            QStringLiteral("3er. Bimestre"), QStringLiteral("4to. Bimestre"),
            QStringLiteral("5to. Bimestre"), QStringLiteral("6to. Bimestre")};
}

QString Periodos::Nombre(int bimestre)
{
    return bimestre >= 1 && bimestre <= 6 ? Nombres().at(bimestre - 1) : QString();
}

QStringList Periodos::Anios(int primero)
{
    QStringList anios;
    const int ultimo = QDate::currentDate().year() + 1;
    for (int a = primero; a <= ultimo; ++a)
        anios << QString::number(a);
    return anios;
}
