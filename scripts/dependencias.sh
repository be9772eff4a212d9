#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only when some are missing.
set -euo pipefail
paquetes=(g++ cmake make pkg-config ccache qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev postgresql
  qt6-translations-l10n libsqlite3-dev sqlite3 libsodium-dev libzip-dev libisal-dev libpugixml-dev libxlsxwriter-dev
  clang-format-14 libbenchmark-dev python3 python3-openpyxl python3-markdown appstream dpkg-dev file lintian)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  echo "Instalando: ${faltan[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltan[@]}"
fi
