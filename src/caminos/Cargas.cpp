#include "caminos/Cargas.h"

#include "base/ErrorOperacion.h"

QString Cargas::Nombre(Camino camino)
{
    switch (camino) {
    case Camino::Voluntarias:
        return QStringLiteral("voluntarias");
    case Camino::Extemporaneas:
        return QStringLiteral("extemporaneas");
    case Camino::Siri:
        return QStringLiteral("siri");
    case Camino::Bajas:
        return QStringLiteral("bajas");
    }
    return QString();
}

QString Cargas::Nombre(EstadoCarga estado)
{
    switch (estado) {
    case EstadoCarga::Completa:
        return QStringLiteral("completa");
    case EstadoCarga::Detenida:
        return QStringLiteral("detenida");
    case EstadoCarga::Deshecha:
        return QStringLiteral("deshecha");
    }
    return QString();
}

qint64 ResumenCarga::Omitidas() const
{
    qint64 n = 0;
    for (const OmitidasCarga& o : omitidas)
        n += o.filas;
    return n;
}

QString ResumenCarga::Linea() const
{
    return QString();
}

QVector<FilaCarga> Cargas::Listar(TConexion&)
{
    return {};
}

FilaCarga Cargas::Leer(TConexion&, qint64 id)
{
    throw ErrorOperacion(QStringLiteral("No hay una carga con el número %1.").arg(id));
}

QVector<FaltanteCarga> Cargas::Faltantes(TConexion&, qint64)
{
    return {};
}

void Cargas::Deshacer(TConexion&, qint64 id)
{
    throw ErrorOperacion(QStringLiteral("No hay una carga con el número %1.").arg(id));
}
