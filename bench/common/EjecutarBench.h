#pragma once

// Runs the registered benchmarks inside a Qt application object; con ventanas, a widget
// application on the offscreen platform with message boxes answered automatically.
int EjecutarBenchmarks(int argc, char** argv, bool conVentanas = false);

// The process's peak resident memory (VmHWM) since the last ReiniciarMemoriaMaxima, in MB.
double MemoriaMaximaMb();
// Sets the peak to what the process holds now, so the next peak is a benchmark's own.
void ReiniciarMemoriaMaxima();

// A benchmark's size: n, or ten times n with VALTINER_BENCH_GRANDE set (loads of 1 000 000
// rows against 2 000 000 employees), the growth check `rendimiento.py --grande` runs.
int Escala(int n);
