#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/dependencias.sh
source scripts/compilador.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${lanzador[@]}" >/dev/null
cmake --build build -j2
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
