#pragma once

#include <QByteArray>
#include <QStringList>

// Runs the built valtiner-cli (env VALTINER_CLI) with args; gives its standard output, its
// exit code in codigo and, when asked, its standard error.
QByteArray Cli(const QStringList& args, int* codigo, QByteArray* errores = nullptr);
