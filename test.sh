#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest, the store tests on
# SQLite and on a throwaway PostgreSQL server started for the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/dependencias.sh
source scripts/compilador.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${lanzador[@]}" >/dev/null
cmake --build build -j2
# The trap runs from wherever the script stands then: it names the script by full path.
raiz=$PWD
servidor=$(scripts/pg_prueba.sh iniciar)
carpeta_pg=$(head -1 <<<"$servidor")
trap '"$raiz/scripts/pg_prueba.sh" parar "$carpeta_pg"' EXIT
export VALTINER_PG_PRUEBA=$(tail -1 <<<"$servidor")
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
