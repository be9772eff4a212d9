#include "caminos/DiarioCargas.h"

#include "almacen/Dialecto.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"

#include <cstring>
#include <iterator>

namespace
{
struct CampoDiario {
    const char* nombre;
    const char* tipoPg;
};
// The fields the loads that update employees set (DatosSiri, Bajas).
constexpr CampoDiario kCampos[] = {
    {"Fecha_nac", "text"},
    {"Entidad_Nac", "bigint"},
    {"EdoCivil", "bigint"},
    {"Sexo", "text"},
    {"Domicilio", "text"},
    {"Colonia", "text"},
    {"Poblacion", "text"},
    {"CodPos", "text"},
    {"Entidad", "bigint"},
    {"Nombramiento", "bigint"},
    {"RegAfore", "bigint"},
    {"FechaIngreso", "text"},
    {"FechaCot", "text"},
    {"CredFov", "bigint"},
    {"DiasCot", "text"},
    {"DiasInc", "text"},
    {"DiasAus", "text"},
    {"SueldoBasCot", "double precision"},
    {"SueldoRCV", "double precision"},
    {"SueldoViv", "double precision"},
    {"AhorroSol", "bigint"},
    {"ImpAhoSol", "double precision"},
    {"Elegido", "bigint"},
    {"FechaBaja", "text"},
    {"MotivoBaja", "bigint"},
};

QString Exigir(const QString& campo)
{
    const QString tipo = DiarioCargas::TipoPg(campo);
    // A slip of the program's own code, or a register someone else wrote.
    if (tipo.isEmpty())
        throw ErrorOperacion(
            QStringLiteral("Error interno: el diario de cargas no guarda el campo %1.").arg(campo));
    return tipo;
}

// What a journal row keeps of each field: Antes_/Despues_ only when the update changes it
// (a null costs next to nothing in a row), its bit in Cambios, and whether any field changes.
struct ColumnasDiario {
    QStringList destino, origen;
    QString alguno;
};
ColumnasDiario Columnas(const QStringList& campos, const QStringList& distintos,
                        const QStringList& antes, const QStringList& despues)
{
    ColumnasDiario r;
    QStringList bits;
    for (int i = 0; i < campos.size(); ++i) {
        const QString& c = campos[i];
        r.destino << QStringLiteral("Antes_") + c << QStringLiteral("Despues_") + c;
        r.origen << QStringLiteral("CASE WHEN %1 THEN %2 END").arg(distintos[i], antes[i])
                 << QStringLiteral("CASE WHEN %1 THEN %2 END").arg(distintos[i], despues[i]);
        bits << QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
                    .arg(distintos[i])
                    .arg(DiarioCargas::Bit(c));
    }
    r.destino << QStringLiteral("Cambios");
    r.origen << bits.join(QStringLiteral(" + "));
    r.alguno = distintos.join(QStringLiteral(" OR "));
    return r;
}
} // namespace

QString DiarioCargas::TipoPg(const QString& campo)
{
    for (const CampoDiario& c : kCampos)
        if (campo == QLatin1String(c.nombre)) return QString::fromLatin1(c.tipoPg);
    return QString();
}

qint64 DiarioCargas::Bit(const QString& campo)
{
    for (size_t i = 0; i < std::size(kCampos); ++i)
        if (campo == QLatin1String(kCampos[i].nombre)) return qint64(1) << i;
    return 0;
}

QString DiarioCargas::SqlAntesDespues(const TConexion& base, const QStringList& campos,
                                      const QStringList& fijos, const QStringList& valores,
                                      int filas)
{
    // A bound value goes through the server's cast to the field's type, as the UPDATE's
    // assignment does; on the file, the columns' declared types give the same affinity.
    const auto lugar = [&](int n, const QString& tipo) {
        return base.Dialecto().Convertir(QStringLiteral("?%1").arg(n), tipo);
    };
    const int n = int(campos.size());
    QStringList tipos;
    for (const QString& c : campos)
        tipos << Exigir(c);
    // An employee the update leaves as it was gets no row at all.
    QStringList nuevos;
    for (int i = 0; i < n; ++i)
        nuevos << QStringLiteral("v.column%1").arg(i + 1);
    for (int i = 0; i < fijos.size(); ++i) {
        Exigir(fijos[i]);
        nuevos << valores[i];
    }
    const QStringList todos = campos + fijos;
    QStringList distintos, antes;
    for (int i = 0; i < todos.size(); ++i) {
        distintos << QStringLiteral("NOT (%1)")
                         .arg(base.Dialecto().IgualesONulos(QStringLiteral("e.") + todos[i],
                                                            nuevos[i]));
        antes << QStringLiteral("e.") + todos[i];
    }
    const ColumnasDiario columnas = Columnas(todos, distintos, antes, nuevos);
    // Each employee's values as the UPDATE binds them, then its IdEmpleado.
    QStringList lineas;
    for (int f = 0; f < filas; ++f) {
        QStringList linea;
        const int primero = 2 + f * (n + 1);
        for (int i = 0; i < n; ++i)
            linea << lugar(primero + i, tipos[i]);
        linea << lugar(primero + n, QStringLiteral("bigint"));
        lineas << QLatin1Char('(') + linea.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO CargasEmpleados (IdCarga, IdEmpleado, %1) SELECT %2, "
                          "e.IdEmpleado, %3 FROM (VALUES %4) AS v JOIN Empleados e ON "
                          "e.IdEmpleado = v.column%5 WHERE %6")
        .arg(columnas.destino.join(QStringLiteral(", ")), lugar(1, QStringLiteral("bigint")),
             columnas.origen.join(QStringLiteral(", ")), lineas.join(QStringLiteral(", ")))
        .arg(n + 1)
        .arg(columnas.alguno);
}

QString DiarioCargas::SqlDisparadorArchivo(const QStringList& campos, qint64 idCarga)
{
    QStringList distintos, antes, despues;
    for (const QString& c : campos) {
        Exigir(c);
        distintos << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        antes << QStringLiteral("OLD.") + c;
        despues << QStringLiteral("NEW.") + c;
    }
    const ColumnasDiario columnas = Columnas(campos, distintos, antes, despues);
    // Temporary: it lives on this connection only, so another one's edits meanwhile are
    // not the load's, and it goes with the connection if the program dies.
    return QStringLiteral("CREATE TEMP TRIGGER DiarioCarga AFTER UPDATE OF %1 ON main.Empleados "
                          "WHEN %2 BEGIN INSERT INTO CargasEmpleados (IdCarga, IdEmpleado, "
                          "%3) VALUES (%4, NEW.IdEmpleado, %5); END")
        .arg(campos.join(QStringLiteral(", ")), columnas.alguno,
             columnas.destino.join(QStringLiteral(", ")))
        .arg(idCarga)
        .arg(columnas.origen.join(QStringLiteral(", ")));
}

QString DiarioCargas::SqlQuitarDisparador()
{
    return QStringLiteral("DROP TRIGGER IF EXISTS temp.DiarioCarga");
}

void DiarioCargas::ExigirColumnas(TConexion& base, const QString& tabla,
                                  const QStringList& columnas)
{
    if (tabla != QLatin1String("EmpleadosBim") && tabla != QLatin1String("EmpleadosBimExt"))
        throw ErrorOperacion(
            QStringLiteral("Error interno: el diario de cargas no guarda filas de %1.").arg(tabla));
    QStringList tiene;
    for (const TConexion::Columna& c : base.Estructura(tabla))
        tiene << c.nombre.toLower();
    for (const QString& c : columnas)
        if (!tiene.contains(c.toLower()))
            throw ErrorOperacion(
                QStringLiteral("El registro de cargas nombra un campo desconocido: ") + c);
}

void HuellaFilas::Palabra(quint64 w)
{
    m_h = (m_h ^ w) * 0x9E3779B97F4A7C15ULL;
    m_h ^= m_h >> 29;
}

void HuellaFilas::Entero(qint64 v)
{
    Palabra(2);
    Palabra(quint64(v));
}

void HuellaFilas::Real(double v)
{
    quint64 w;
    std::memcpy(&w, &v, sizeof w);
    Palabra(3);
    Palabra(w);
}

void HuellaFilas::Texto(std::string_view t)
{
    Palabra(4 + (quint64(t.size()) << 8));
    size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        quint64 w;
        std::memcpy(&w, t.data() + i, sizeof w);
        Palabra(w);
    }
    quint64 w = 0;
    if (i < t.size()) std::memcpy(&w, t.data() + i, t.size() - i);
    Palabra(w);
}

void HuellaFilas::Valor(const Sentencia& s, int c)
{
    if (s.EsNulo(c)) return Nulo();
    if (s.EsEntero(c)) return Entero(s.Entero(c));
    if (s.EsNumero(c)) return Real(s.Real(c));
    Texto(s.Utf8(c));
}

QByteArray HuellaFilas::Resultado() const
{
    return QByteArray::number(m_h, 16) + ':' + QByteArray::number(m_filas);
}

QByteArray DiarioCargas::Huella(TConexion& base, const QString& tabla, const QStringList& columnas,
                                qint64 desde, qint64 hasta, qint64& filas)
{
    Sentencia lee(base, QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY "
                                       "rowid")
                            .arg(columnas.join(QStringLiteral(", ")), IdentificadorSql(tabla)));
    lee.Enlazar(0, desde);
    lee.Enlazar(1, hasta);
    HuellaFilas huella;
    const int n = int(columnas.size());
    while (lee.Siguiente()) {
        for (int c = 0; c < n; ++c)
            huella.Valor(lee, c);
        huella.Fila();
    }
    filas = huella.Filas();
    return huella.Resultado();
}
