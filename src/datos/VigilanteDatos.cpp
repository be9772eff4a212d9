#include "datos/VigilanteDatos.h"

#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"

#include <QSqlQuery>

#include <atomic>

namespace
{
std::atomic<VigilanteDatos*> g_vigilante{nullptr};
}

void VigilanteDatos::Fijar(VigilanteDatos* vigilante)
{
    g_vigilante = vigilante;
}

VigilanteDatos* VigilanteDatos::Actual()
{
    return g_vigilante;
}

QString VigilanteDatos::ImpedimentoDe(const QString& tabla)
{
    const VigilanteDatos* v = g_vigilante;
    return v && !tabla.isEmpty() ? v->Impedimento(tabla) : QString();
}

void VigilanteDatos::Permitir(const QString& tabla)
{
    if (const QString motivo = ImpedimentoDe(tabla); !motivo.isEmpty())
        throw ErrorOperacion(motivo);
}

QVariantList VigilanteDatos::Guardados(TConexion& conexion, const QString& tabla,
                                       const QString& clave, const QStringList& columnas,
                                       const QVariant& id)
{
    QSqlQuery q = conexion.Preparar(QStringLiteral("SELECT ") + columnas.join(QLatin1Char(',')) +
                                    QStringLiteral(" FROM ") + IdentificadorSql(tabla) +
                                    QStringLiteral(" WHERE ") + clave + QStringLiteral("=?"));
    q.addBindValue(id);
    TConexion::Ejecutar(q);
    QVariantList valores;
    if (q.next())
        for (int i = 0; i < columnas.size(); ++i)
            valores << q.value(i);
    return valores;
}
