#include "CliPrueba.h"

#include <QCoreApplication>
#include <QProcess>

ResultadoCli CorrerCli(const QStringList& args, const QByteArray& entrada)
{
    QString programa = qEnvironmentVariable("VALTINER_CLI");
    if (programa.isEmpty())
        programa = QCoreApplication::applicationDirPath() + QStringLiteral("/valtiner-cli");
    QProcess p;
    p.start(programa, args);
    ResultadoCli r;
    if (!p.waitForStarted(30000)) return r;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) return r;
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.salida = p.readAllStandardOutput();
    r.errores = p.readAllStandardError();
    return r;
}

QByteArray Cli(const QStringList& args, int* codigo, QByteArray* errores)
{
    QProcess p;
    p.start(qEnvironmentVariable("VALTINER_CLI"), args);
    p.waitForFinished(60000);
    *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    if (errores) *errores = p.readAllStandardError();
    return p.readAllStandardOutput();
}

QByteArray EjecutarCli(const QStringList& args, int* codigo, QByteArray* errores,
                       const QByteArray& entrada)
{
    QProcess p;
    p.start(qEnvironmentVariable("VALTINER_CLI"), args);
    if (!entrada.isEmpty()) p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A program that did not start (VALTINER_CLI unset) is no exit code 0.
    *codigo = p.error() == QProcess::FailedToStart     ? -1
              : p.exitStatus() == QProcess::NormalExit ? p.exitCode()
                                                       : -1;
    if (errores) *errores = p.readAllStandardError();
    return p.readAllStandardOutput();
}
