#pragma once

#include <QByteArray>
#include <QStringList>

// Runs valtiner-cli (its path in VALTINER_CLI) with the arguments and the given standard
// input; returns its standard output, and its exit code and standard error when asked.
QByteArray EjecutarCli(const QStringList& args, int* codigo, QByteArray* errores = nullptr,
                       const QByteArray& entrada = {});
