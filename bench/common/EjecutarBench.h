#pragma once

#include <QtGlobal>

// Runs the registered benchmarks inside a Qt application object; con ventanas, a widget
// application on the offscreen platform with message boxes answered automatically.
int EjecutarBenchmarks(int argc, char** argv, bool conVentanas = false);

// Peak resident memory of the process so far, in MB.
qint64 MemoriaMaximaMb();
