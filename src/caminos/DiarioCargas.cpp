#include "caminos/DiarioCargas.h"

#include "almacen/Sentencia.h"
#include "almacen/SumaFilas.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"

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
} // namespace

QString DiarioCargas::TipoPg(const QString& campo)
{
    for (const CampoDiario& c : kCampos)
        if (campo == QLatin1String(c.nombre)) return QString::fromLatin1(c.tipoPg);
    return QString();
}

QString DiarioCargas::SqlAntesDespues(const TConexion& base, const QStringList& campos,
                                      const QStringList& fijos, const QStringList& valores)
{
    // A bound value goes through the server's cast to the field's type, as the UPDATE's
    // assignment does; on the file, the columns' declared types give the same affinity.
    const auto lugar = [&](int n, const QString& tipo) {
        const QString p = QStringLiteral("?%1").arg(n);
        return !base.EsArchivo() ? QStringLiteral("CAST(%1 AS %2)").arg(p, tipo) : p;
    };
    QStringList destino, origen, antes;
    for (int i = 0; i < campos.size(); ++i) {
        destino << QStringLiteral("Despues_") + campos[i];
        origen << lugar(i + 1, Exigir(campos[i]));
        antes << campos[i];
    }
    const int clave = int(campos.size()) + 1;
    destino << QStringLiteral("IdEmpleado") << QStringLiteral("IdCarga");
    origen << QStringLiteral("IdEmpleado") << lugar(clave + 1, QStringLiteral("bigint"));
    for (int i = 0; i < fijos.size(); ++i) {
        Exigir(fijos[i]);
        destino << QStringLiteral("Despues_") + fijos[i];
        origen << valores[i];
        antes << fijos[i];
    }
    for (const QString& c : antes)
        destino << QStringLiteral("Antes_") + c;
    origen << antes;
    return QStringLiteral("INSERT INTO CargasEmpleados (%1) SELECT %2 FROM Empleados WHERE "
                          "IdEmpleado = %3")
        .arg(destino.join(QStringLiteral(", ")), origen.join(QStringLiteral(", ")),
             lugar(clave, QStringLiteral("bigint")));
}

QStringList DiarioCargas::Columnas(TConexion& base, const QString& tabla)
{
    if (tabla != QLatin1String("EmpleadosBim") && tabla != QLatin1String("EmpleadosBimExt"))
        throw ErrorOperacion(
            QStringLiteral("Error interno: el diario de cargas no guarda filas de %1.").arg(tabla));
    QStringList columnas;
    for (const TConexion::Columna& c : base.Estructura(tabla))
        if (c.nombre.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
            columnas << IdentificadorSql(c.nombre);
    return columnas;
}

QByteArray DiarioCargas::Huella(TConexion& base, const QString& tabla, const QStringList& columnas,
                                qint64 desde, qint64 hasta, qint64& filas)
{
    Sentencia lee(base, QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY "
                                       "rowid")
                            .arg(columnas.join(QStringLiteral(", ")), IdentificadorSql(tabla)));
    lee.Enlazar(0, desde);
    lee.Enlazar(1, hasta);
    SumaFilas suma;
    const int n = int(columnas.size());
    while (lee.Siguiente()) {
        for (int c = 0; c < n; ++c)
            suma.Valor(lee, c);
        suma.Fila();
    }
    filas = suma.Filas();
    return suma.Resultado();
}
