#include "app/Sesion.h"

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
} // namespace Sesion
