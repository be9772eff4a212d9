#pragma once

#include "caminos/CamposLayout.h"
#include "caminos/ColumnasConsulta.h"

#include <QString>
#include <QVector>
#include <vector>

// What a written layout file held: its detail records and the sum of its amount fields as
// written, in cents.
struct ResumenArchivo {
    qint64 registros = 0;
    qint64 centavos = 0;
};

// The control totals of a layout file, summed record by record from its field table as the
// file writes each amount (ImporteLayout: rounded to cents, half away from zero): the
// writer, the review window and the comparison of periods all count with this one routine.
class TotalesLayout
{
public:
    // An amount column of the record: its store column, how many of the record's fields
    // write it, and the sum of its value over the records (counted once per record).
    struct Columna {
        QString nombre;
        int veces = 0;
        qint64 centavos = 0;
    };
    // One record as the review lists it: the employee as the record carries it, the keys,
    // and each amount column's value (in the order of Columnas), with the record's total.
    struct Registro {
        QString numEmp, curp, rfc, nss, nombre;
        QVector<qint64> importes;
        qint64 total = 0;
    };

    TotalesLayout() = default;
    // lista: keeps every record too (Lista), for the review window and the comparison.
    explicit TotalesLayout(const TablaCampos& tabla, bool lista = false);

    // The next record, from the row of the file's query (a statement or a copied row) and
    // the values the road worked out for it.
    template <typename Fila> void Agregar(const Fila& f, const ValoresRegistro& valores)
    {
        ++m_registros;
        Registro* r = nullptr;
        if (m_conLista) {
            m_lista.append(Registro());
            r = &m_lista.last();
            r->numEmp = Texto(f, m_numEmp);
            r->curp = Texto(f, m_curp);
            r->rfc = Texto(f, cRfc);
            r->nss = Texto(f, cNSS);
            r->nombre = Nombre(Texto(f, cApaterno), Texto(f, cAmaterno), Texto(f, cNombres));
            r->importes.resize(m_columnas.size());
        }
        for (qsizetype i = 0; i < m_columnas.size(); ++i) {
            const Fuente& fuente = m_fuentes[size_t(i)];
            const qint64 c =
                Centavos(fuente.origen == Fuente::Columna ? f.Real(fuente.indice)
                                                          : valores.Real(fuente.indice));
            m_columnas[i].centavos += c;
            m_centavos += c * m_columnas[i].veces;
            if (r) {
                r->importes[i] = c;
                r->total += c * m_columnas[i].veces;
            }
        }
    }
    template <typename Fila> void Agregar(const Fila& f) { Agregar(f, ValoresRegistro()); }

    qint64 Registros() const { return m_registros; }
    // Every amount field of every record, as written.
    qint64 Centavos() const { return m_centavos; }
    ResumenArchivo Resumen() const { return {m_registros, m_centavos}; }
    const QVector<Columna>& Columnas() const { return m_columnas; }
    bool ConLista() const { return m_conLista; }
    const QVector<Registro>& Lista() const { return m_lista; }

    // An amount as the file writes it, in cents (the digits of ImporteLayout).
    static qint64 Centavos(double importe);

private:
    template <typename Fila> static QString Texto(const Fila& f, int columna)
    {
        return columna < 0 || f.EsNulo(columna) ? QString() : f.Texto(columna).trimmed();
    }
    static QString Nombre(const QString& apaterno, const QString& amaterno, const QString& nombres);

    QVector<Columna> m_columnas;
    std::vector<Fuente> m_fuentes; // of each of m_columnas
    int m_numEmp = -1;
    int m_curp = -1;
    bool m_conLista = false;
    qint64 m_registros = 0;
    qint64 m_centavos = 0;
    QVector<Registro> m_lista;
};

// The records of one file, one after another, on the thread that builds them: a copyable
// callable for ArchivoLayout::Armado::registro. valores holds what the road sets before each
// record (or once, for the file); totales, when given, counts each record as it is built.
class ArmadorRegistro
{
public:
    explicit ArmadorRegistro(const TablaCampos& tabla) : m_tabla(&tabla) {}
    QString operator()(const FilaCopiada& fila)
    {
        if (totales) totales->Agregar(fila, valores);
        return m_tabla->Registro(fila, valores, m_espacio);
    }

    ValoresRegistro valores;
    TotalesLayout* totales = nullptr;

private:
    const TablaCampos* m_tabla;
    QString m_espacio;
};
