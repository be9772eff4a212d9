#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a cluster in a temporary folder, reached only
# through a Unix socket in that folder, run as a non-root user (the server refuses root).
#   pg_prueba.sh iniciar   prints the folder, and the address on a second line
#   pg_prueba.sh parar CARPETA
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bin" ] || { echo "No está instalado el servidor PostgreSQL" >&2; exit 1; }
como=()
if [ "$(id -u)" -eq 0 ]; then como=(runuser -u postgres --); fi

case "${1:-}" in
iniciar)
  carpeta=$(mktemp -d /tmp/valtiner-pg.XXXXXX)
  [ ${#como[@]} -gt 0 ] && chown postgres: "$carpeta"
  "${como[@]}" "$bin/initdb" -D "$carpeta/datos" -U valtiner -A trust -E UTF8 \
    --locale=C.UTF-8 --no-sync >"$carpeta/initdb.log" 2>&1
  # Members of the role con_clave sign in with a password (the tests that ask for one make
  # such a role); everyone else is trusted.
  "${como[@]}" sed -i '1i local all +con_clave scram-sha-256' "$carpeta/datos/pg_hba.conf"
  # Test data only: nothing here must survive a crash.
  "${como[@]}" "$bin/pg_ctl" -D "$carpeta/datos" -l "$carpeta/servidor.log" -w -s start \
    -o "-k $carpeta -c listen_addresses='' -c fsync=off -c synchronous_commit=off \
        -c full_page_writes=off -c max_connections=60" >/dev/null
  echo "$carpeta"
  echo "postgresql://valtiner@/postgres?host=$carpeta"
  ;;
parar)
  carpeta=${2:?falta la carpeta}
  case "$carpeta" in /tmp/valtiner-pg.*) ;; *) echo "Carpeta inesperada: $carpeta" >&2; exit 1;; esac
  "${como[@]}" "$bin/pg_ctl" -D "$carpeta/datos" -m immediate -w -s stop >/dev/null 2>&1 || true
  rm -rf "$carpeta"
  ;;
*)
  echo "uso: $0 iniciar | parar CARPETA" >&2
  exit 2
  ;;
esac
