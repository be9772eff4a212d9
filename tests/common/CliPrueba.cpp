#include "CliPrueba.h"

#include <QProcess>

QByteArray Cli(const QStringList& args, int* codigo, QByteArray* errores)
{
    QProcess p;
    p.start(qEnvironmentVariable("VALTINER_CLI"), args);
    p.waitForFinished(60000);
    *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    if (errores) *errores = p.readAllStandardError();
    return p.readAllStandardOutput();
}
