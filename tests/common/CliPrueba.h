#pragma once

#include <QByteArray>
#include <QStringList>

// What a run of the built valtiner-cli gave.
struct ResultadoCli {
    int codigo = -1; // -1 when it did not start or end in time, -2 when it crashed
    QByteArray salida;
    QByteArray errores;
};

// Runs valtiner-cli (the path in VALTINER_CLI, else beside the test) with the arguments and
// the given input on stdin.
ResultadoCli CorrerCli(const QStringList& args, const QByteArray& entrada = {});
// Runs the built valtiner-cli (env VALTINER_CLI) with args; gives its standard output, its
// exit code in codigo and, when asked, its standard error.
QByteArray Cli(const QStringList& args, int* codigo, QByteArray* errores = nullptr);
// Runs valtiner-cli (its path in VALTINER_CLI) with the arguments and the given standard
// input; returns its standard output, and its exit code and standard error when asked.
QByteArray EjecutarCli(const QStringList& args, int* codigo, QByteArray* errores = nullptr,
                       const QByteArray& entrada = {});
