#pragma once

// Runs the registered benchmarks inside a Qt application object; con ventanas, a widget
// application on the offscreen platform with message boxes answered automatically.
int EjecutarBenchmarks(int argc, char** argv, bool conVentanas = false);

// The process's peak resident memory so far, in MB.
long long MemoriaMaximaMb();
