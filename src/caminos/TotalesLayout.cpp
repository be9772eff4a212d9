/*
 * Groups a record's amount fields by source, so a value that several fields write is one column,
 * and turns amounts and names into the form the totals use.
 */
#include "caminos/TotalesLayout.h"

#include "caminos/ULayout.h"

#include <QStringList>

TotalesLayout::TotalesLayout(const TablaCampos& tabla, bool lista)
    : m_numEmp(tabla.Ident().numEmp), m_curp(tabla.Ident().curp), m_conLista(lista)
{
    for (const CampoLayout& c : tabla.Campos()) {
        if (!c.EsImporte()) continue;
        qsizetype i = 0;
        while (i < m_columnas.size() && !(m_fuentes[size_t(i)] == c.fuente))
            ++i;
        if (i == m_columnas.size()) {
            m_columnas.append({c.nombre, 0, 0});
            m_fuentes.push_back(c.fuente);
        }
        // Two fields with one source give veces 2: an amount of 100 cents then adds 100 to its
        // column but 200 to the file's total.
        ++m_columnas[i].veces;
    }
}

qint64 TotalesLayout::Centavos(double importe)
{
    // An amount too large for the field is still written whole: its digits are its cents.
    return ImporteLayout(importe).toLongLong();
}

QString TotalesLayout::Nombre(const QString& apaterno, const QString& amaterno,
                              const QString& nombres)
{
    QStringList partes;
    for (const QString* p : {&nombres, &apaterno, &amaterno})
        if (!p->isEmpty()) partes << *p;
    return partes.join(QLatin1Char(' '));
}
