#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo store if there is none, starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/dependencias.sh
source scripts/compilador.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${lanzador[@]}" >/dev/null
cmake --build build -j2 --target valtiner valtiner-cli
base=build/bin/valtiner.db
if [ ! -f "$base" ]; then
  if [ -t 0 ]; then
    echo "Creando la base de demostración con el usuario 'admin'." >&2
    build/bin/valtiner-cli --base "$base" crear-base --usuario admin --demo
  elif [ -n "${VALTINER_CLAVE:-}" ]; then
    printf '%s\n' "$VALTINER_CLAVE" | build/bin/valtiner-cli --base "$base" crear-base --usuario admin --demo
  else
    echo "Sin terminal: indique la contraseña de 'admin' en la variable VALTINER_CLAVE." >&2
    exit 1
  fi
fi
exec build/bin/valtiner "$@"
