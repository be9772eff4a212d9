#include "app/Sesion.h"

#include "base/ErrorOperacion.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace
{
QString& Actual()
{
    static QString quien;
    return quien;
}

Sesion::Rol& RolDe()
{
    static Sesion::Rol rol = Sesion::Rol::Administrador;
    return rol;
}

QString LoginSistema()
{
#ifdef Q_OS_UNIX
    // The account, not what the environment claims: a register names who really ran it.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) {
        return QString::fromLocal8Bit(pw->pw_name);
    }
#endif
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty()) login = qEnvironmentVariable("USERNAME");
    return login;
}
} // namespace

namespace Sesion
{
QString Quien()
{
    return Actual();
}

void FijarQuien(const QString& quien)
{
    Actual() = quien;
}

QString QuienCli()
{
    return QStringLiteral("cli:") + LoginSistema();
}

Rol RolActual()
{
    return RolDe();
}

void FijarRol(Rol rol)
{
    RolDe() = rol;
}

QString NombreRol(Rol rol)
{
    switch (rol) {
    case Rol::Administrador:
        return QStringLiteral("administrador");
    case Rol::Capturista:
        return QStringLiteral("capturista");
    case Rol::Consulta:
        return QStringLiteral("consulta");
    }
    return {};
}

void Exigir(std::initializer_list<Rol> permitidos, const QString& que)
{
    for (Rol r : permitidos)
        if (r == RolDe()) return;
    throw ErrorOperacion(QStringLiteral("Su rol (%1) no permite %2.").arg(NombreRol(RolDe()), que));
}
} // namespace Sesion
