#include "CargasPrueba.h"

namespace
{

bool EsEncabezado(const QString& linea)
{
    return linea.startsWith(QLatin1String("--- ")) && linea.endsWith(QLatin1String(" ---"));
}

} // namespace

QString SinEncabezados(const QString& lista)
{
    QStringList lineas;
    for (const QString& l : lista.split(QLatin1Char('\n')))
        if (!EsEncabezado(l)) lineas << l;
    return lineas.join(QLatin1Char('\n'));
}

QStringList Encabezados(const QString& lista)
{
    QStringList lineas;
    for (const QString& l : lista.split(QLatin1Char('\n')))
        if (EsEncabezado(l)) lineas << l;
    return lineas;
}
