#!/usr/bin/env bash
# The Debian package, checked as a user would receive it.
#   probar_paquete.sh construir CARPETA_BUILD SALIDA   builds it with cpack into SALIDA
#   probar_paquete.sh contenido PAQUETE                unpacks it and checks what is inside
#   probar_paquete.sh lintian PAQUETE                  no error from lintian; prints the rest
#   probar_paquete.sh metainfo PAQUETE                 appstreamcli validates its metainfo
#   probar_paquete.sh guia PAQUETE REVISAR TABLA FUENTE...
#                                                      the installed guide passes its check
set -euo pipefail

# The pictures of the windows that tst_capturas draws.
IMAGENES="acceso.png acerca.png anexo-a.png archivos.png bajas.png bitacora.png buscar-bimestre-ext.png buscar-bimestre.png buscar-empleado.png cargar-curps.png cargas.png clave-servidor.png elegir-hoja-bajas.png elegir-hoja-ext.png elegir-hoja-siri.png elegir-hoja.png encabezado.png extemporaneos.png principal.png respaldos.png revision-comparacion.png revision-contenido.png revision.png usuarios.png vista-previa.png voluntarias.png"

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

  # Every file, and nothing else. The windows' pictures go twice: beside the README, which
  # links docs/, and beside the guide.
  local esperado obtenido imagen
  esperado=$(sort <<LISTA
$(for imagen in $IMAGENES; do
    echo "usr/share/doc/valtiner/docs/$imagen"
    echo "usr/share/doc/valtiner/guia/$imagen"
  done)
etc/valtiner/valtiner.ini
usr/bin/valtiner
usr/bin/valtiner-cli
usr/share/applications/valtiner.desktop
usr/share/doc/valtiner/README.md
usr/share/doc/valtiner/changelog.Debian.gz
usr/share/doc/valtiner/copyright
usr/share/doc/valtiner/guia/estilo.css
usr/share/doc/valtiner/guia/index.html
usr/share/icons/hicolor/16x16/apps/valtiner.png
usr/share/icons/hicolor/32x32/apps/valtiner.png
usr/share/icons/hicolor/48x48/apps/valtiner.png
usr/share/icons/hicolor/64x64/apps/valtiner.png
usr/share/icons/hicolor/128x128/apps/valtiner.png
usr/share/icons/hicolor/256x256/apps/valtiner.png
usr/share/lintian/overrides/valtiner
usr/share/man/man1/valtiner-cli.1.gz
usr/share/man/man1/valtiner.1.gz
usr/share/metainfo/org.example.valtiner.metainfo.xml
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
  for p in libqt6sql6-sqlite libqt6sql6-psql libpq5 libqt6core6 libqt6widgets6 libqt6gui6 libsqlite3-0 libisal2 adduser; do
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

# Unpacks the package into a new folder and prints it; the caller removes it.
desempacar() {
  local deb=$1 raiz
  [ -f "$deb" ] || falla "no está el paquete $deb"
  raiz=$(mktemp -d)
  dpkg-deb -x "$deb" "$raiz" || falla "no se pudo desempacar $deb"
  echo "$raiz"
}

# The software centres' description is valid (offline: no address is fetched) and names the
# menu entry that the package installs.
revisar_metainfo() {
  local meta
  raiz=$(desempacar "$1")
  trap 'rm -rf "$raiz"' EXIT
  meta=$raiz/usr/share/metainfo/org.example.valtiner.metainfo.xml
  appstreamcli validate --no-net --pedantic "$meta" || falla "appstreamcli no valida $meta"
  local lanza
  lanza=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$meta")
  [ -f "$raiz/usr/share/applications/$lanza" ] ||
    falla "el metainfo nombra la entrada '$lanza', que el paquete no instala"
}

# The guide as installed: every link and picture resolves there, with every section and
# finding code (the check of the build's guide, run on the unpacked one).
revisar_guia() {
  local guia python=$2 revisar=$3
  raiz=$(desempacar "$1")
  trap 'rm -rf "$raiz"' EXIT
  shift 3
  guia=$raiz/usr/share/doc/valtiner/guia
  [ -f "$guia/index.html" ] || falla "el paquete no trae la guía en /usr/share/doc/valtiner/guia"
  "$python" "$revisar" "$guia" "$@" || falla "la guía instalada no pasa su revisión"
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
  metainfo) revisar_metainfo "$2" ;;
  guia)
    shift
    revisar_guia "$@"
    ;;
  *) falla "uso: probar_paquete.sh construir|contenido|lintian|metainfo|guia ..." ;;
esac
