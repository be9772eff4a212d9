#include "BaseServidor.h"

#include "plataforma/DireccionPg.h"
#include "plataforma/TConexion.h"

namespace
{
void Administrar(const QString& sql)
{
    TConexion admin(QStringLiteral("bench-admin"));
    admin.Abrir(qEnvironmentVariable("VALTINER_PG_PRUEBA"));
    admin.Ejecutar(sql);
}
} // namespace

BaseServidor::BaseServidor(const QString& nombre) : m_nombre(nombre)
{
    Administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
    Administrar(QStringLiteral("CREATE DATABASE %1").arg(m_nombre));
}

BaseServidor::~BaseServidor()
{
    Administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
}

QString BaseServidor::Direccion() const
{
    DireccionPg d = DireccionPg::Leer(qEnvironmentVariable("VALTINER_PG_PRUEBA"));
    d.base = m_nombre;
    return d.Texto();
}

bool BaseServidor::Hay()
{
    return !qEnvironmentVariableIsEmpty("VALTINER_PG_PRUEBA");
}
