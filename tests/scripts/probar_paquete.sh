#!/usr/bin/env bash
# The Debian package, checked as a user would receive it.
#   probar_paquete.sh construir CARPETA_BUILD SALIDA   builds it with cpack into SALIDA
#   probar_paquete.sh contenido PAQUETE                unpacks it and checks what is inside
#   probar_paquete.sh lintian PAQUETE                  no error from lintian; prints the rest
set -euo pipefail

falla() {
  echo "FALLA: $*" >&2
  exit 1
}

construir() {
  local build=$1 salida=$2
  rm -rf "$salida"
  cpack -G DEB -B "$salida" --config "$build/CPackConfig.cmake" >"$salida.log" 2>&1 ||
    { cat "$salida.log" >&2; falla "cpack no terminó"; }
  ls "$salida"/*.deb
}

contenido() {
  local deb=$1
  [ -f "$deb" ] || falla "no está el paquete $deb"
  raiz=$(mktemp -d)
  trap 'rm -rf "$raiz"' EXIT
  dpkg-deb -x "$deb" "$raiz/arbol"
  dpkg-deb -e "$deb" "$raiz/control"

  # Every file, and nothing else.
  local esperado obtenido
  esperado=$(sort <<'LISTA'
etc/valtiner/valtiner.ini
usr/bin/valtiner
usr/bin/valtiner-cli
usr/share/applications/valtiner.desktop
usr/share/doc/valtiner/README.md
usr/share/doc/valtiner/changelog.Debian.gz
usr/share/doc/valtiner/copyright
usr/share/doc/valtiner/docs/acceso.png
usr/share/doc/valtiner/docs/principal.png
usr/share/doc/valtiner/docs/voluntarias.png
usr/share/doc/valtiner/docs/elegir-hoja.png
usr/share/doc/valtiner/docs/extemporaneos.png
usr/share/doc/valtiner/docs/anexo-a.png
usr/share/doc/valtiner/docs/bajas.png
usr/share/doc/valtiner/docs/revision.png
usr/share/doc/valtiner/docs/vista-previa.png
usr/share/doc/valtiner/docs/cargas.png
usr/share/icons/hicolor/16x16/apps/valtiner.png
usr/share/icons/hicolor/32x32/apps/valtiner.png
usr/share/icons/hicolor/48x48/apps/valtiner.png
usr/share/icons/hicolor/64x64/apps/valtiner.png
usr/share/icons/hicolor/128x128/apps/valtiner.png
usr/share/icons/hicolor/256x256/apps/valtiner.png
usr/share/lintian/overrides/valtiner
usr/share/man/man1/valtiner-cli.1.gz
usr/share/man/man1/valtiner.1.gz
LISTA
)
  obtenido=$(cd "$raiz/arbol" && find . -type f -printf '%P\n' | sort)
  [ "$obtenido" = "$esperado" ] ||
    falla "archivos del paquete distintos de los esperados:
$(diff <(echo "$esperado") <(echo "$obtenido") || true)"

  local a=$raiz/arbol
  for programa in valtiner valtiner-cli; do
    file -b "$a/usr/bin/$programa" | grep -q ', stripped' || falla "$programa no va recortado"
  done
  for lado in 16 32 48 64 128 256; do
    file -b "$a/usr/share/icons/hicolor/${lado}x$lado/apps/valtiner.png" |
      grep -q "^PNG image data, $lado x $lado," || falla "el icono de $lado no es un PNG de $lado"
  done
  grep -qx 'Exec=valtiner' "$a/usr/share/applications/valtiner.desktop" ||
    falla "la entrada del menú no abre valtiner"
  grep -qx 'Icon=valtiner' "$a/usr/share/applications/valtiner.desktop" ||
    falla "la entrada del menú no nombra el icono"
  [ "$(grep -v '^;' "$a/etc/valtiner/valtiner.ini" | grep -v '^$')" = \
    "$(printf '[almacen]\nruta=/var/lib/valtiner/valtiner.db')" ] ||
    falla "valtiner.ini no apunta a /var/lib/valtiner/valtiner.db"

  # Control: the configuration is kept on upgrades, the store's folder is the group's,
  # and what no library link shows is declared.
  grep -qx '/etc/valtiner/valtiner.ini' "$raiz/control/conffiles" || falla "valtiner.ini no es conffile"
  grep -q 'addgroup --system valtiner' "$raiz/control/postinst" || falla "postinst no crea el grupo"
  grep -q 'install -d -o root -g valtiner -m 2775 /var/lib/valtiner' "$raiz/control/postinst" ||
    falla "postinst no prepara /var/lib/valtiner"
  local depende
  depende=$(dpkg-deb -f "$deb" Depends)
  for p in libqt6sql6-sqlite libqt6sql6-psql libpq5 libqt6core6 libqt6widgets6 libqt6gui6 libsqlite3-0 adduser; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depende" || falla "Depends no tiene $p: $depende"
  done

  # The unpacked program runs from where it lies, on the system's Qt.
  local ayuda
  ayuda=$("$a/usr/bin/valtiner-cli" --ayuda) || falla "valtiner-cli --ayuda no terminó bien"
  [ "$(head -n1 <<<"$ayuda")" = 'Uso: valtiner-cli [--base RUTA] ORDEN [ARGUMENTOS]' ] ||
    falla "valtiner-cli --ayuda no muestra el uso: $ayuda"
  # Every order of the help has its entry in the manual page.
  local pagina
  pagina=$(zcat "$a/usr/share/man/man1/valtiner-cli.1.gz")
  local ordenes=0
  while read -r linea; do
    local nombre
    nombre=$(sed -E 's/^(([a-z][a-z-]*)( [a-z][a-z-]*)*).*/\1/' <<<"$linea")
    grep -qxF ".B ${nombre//-/\\-}" <<<"$pagina" || falla "la página de manual no trae '$nombre'"
    ordenes=$((ordenes + 1))
  done < <(sed -n '/^Órdenes:/,/^$/{/^  /p}' <<<"$ayuda" | sed 's/^  //')
  [ "$ordenes" -gt 10 ] || falla "la ayuda lista sólo $ordenes órdenes"

  # Unpacked (not under /usr) the store is looked for beside the program.
  printf 'clave de prueba\n' | "$a/usr/bin/valtiner-cli" crear-base --usuario admin ||
    falla "crear-base no creó la base junto al programa desempacado"
  [ -f "$a/usr/bin/valtiner.db" ] || falla "la base no quedó junto al programa"
}

revisar_lintian() {
  local deb=$1 salida
  salida=$(lintian "$deb" 2>&1) || true
  [ -n "$salida" ] && echo "$salida"
  ! grep -q '^E: ' <<<"$salida" || falla "lintian encontró errores"
}

case "${1:-}" in
  construir) construir "$2" "$3" ;;
  contenido) contenido "$2" ;;
  lintian) revisar_lintian "$2" ;;
  *) falla "uso: probar_paquete.sh construir|contenido|lintian ..." ;;
esac
