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
