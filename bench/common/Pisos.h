#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

class Sentencia;

// The floors a road's figures are read against: what the machine needs for the same data
// with no work of ours around it.

// Inflates the workbook's sheet part with libzip alone: no XML, no store.
void PisoInflarHoja(benchmark::State& state, const QString& libro);

// Steps the file's query to the end touching every column's bytes: the join alone, without
// records or writing.
void PisoConsulta(benchmark::State& state, const std::function<Sentencia()>& consulta);
