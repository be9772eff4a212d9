#pragma once

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a Qt application object; con ventanas, a widget
// application on the offscreen platform with message boxes answered automatically.
int EjecutarBenchmarks(int argc, char** argv, bool conVentanas = false);

// The process's peak resident memory (VmHWM) since the last ReiniciarMemoriaMaxima, in MB.
double MemoriaMaximaMb();
// Puts the peak in the benchmark's counter memoria_max_MB; with VALTINER_BENCH_DESGLOSE set,
// also the largest private memory (anonima_max_MB) and mapped file pages (mapeada_max_MB)
// seen every 10 ms since the last ReiniciarMemoriaMaxima.
void AnotarMemoria(benchmark::State& state);
// Sets the peak to what the process holds now (after handing the heap earlier benchmarks
// freed back to the system), so the next peak is a benchmark's own.
void ReiniciarMemoriaMaxima();

// A benchmark's size: n, or ten times n with VALTINER_BENCH_GRANDE set (loads of 1 000 000
// rows against 2 000 000 employees), the growth check `rendimiento.py --grande` runs.
int Escala(int n);
