#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

// The usage text, from the table of orders.
QString UsoCli();

// Runs one command line (without the program name); returns the exit code: 0 done,
// 1 the work failed (one Spanish line on the error stream), 2 wrong usage.
int EjecutarCli(const QStringList& args, QTextStream& salida, QTextStream& errores,
                std::function<QString(const QString&, bool)> leerClave);
