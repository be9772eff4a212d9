#include "CliPrueba.h"

#include <QProcess>

QByteArray EjecutarCli(const QStringList& args, int* codigo, QByteArray* errores,
                       const QByteArray& entrada)
{
    QProcess p;
    p.start(qEnvironmentVariable("VALTINER_CLI"), args);
    if (!entrada.isEmpty()) p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (errores) *errores = p.readAllStandardError();
    return p.readAllStandardOutput();
}
