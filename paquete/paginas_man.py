#!/usr/bin/env python3
"""Writes the manual pages valtiner.1 and valtiner-cli.1 into CARPETA; the orders of the
second come from the program's own help, so the page lists exactly what it accepts.
Usage: paginas_man.py VALTINER_CLI VERSION CARPETA"""
import os
import re
import subprocess
import sys

INI = "/etc/valtiner/valtiner.ini"
BASE = "/var/lib/valtiner/valtiner.db"
GUIA = "/usr/share/doc/valtiner/guia/index.html"


def roff(texto):
    """Plain text as roff: backslashes and minus signs escaped, no request at a line start."""
    texto = texto.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + texto if texto.startswith((".", "'")) else texto


def argumentos(texto):
    """Placeholders (NOMBRE, AAAA-MM-DD) in italics, the rest as it is."""
    return re.sub(r"\b([A-Z][A-Z0-9]*(?:-[A-Z0-9]+)*)\b", r"\\fI\1\\fR", roff(texto))


def ordenes(ayuda):
    """(name, arguments) of every order in the help, and the lines that follow the list."""
    lineas = ayuda.splitlines()
    if "Órdenes:" not in lineas:
        sys.exit("La ayuda de valtiner-cli no lista sus órdenes.")
    i = lineas.index("Órdenes:") + 1
    lista = []
    while i < len(lineas) and lineas[i].startswith("  "):
        palabras = lineas[i].split()
        n = 0
        while n < len(palabras) and re.fullmatch(r"[a-z][a-z-]*", palabras[n]):
            n += 1
        if n == 0:
            sys.exit("Orden sin nombre en la ayuda: " + lineas[i])
        lista.append((" ".join(palabras[:n]), " ".join(palabras[n:])))
        i += 1
    notas = [l for l in lineas[i:] if l.strip()]
    if not lista:
        sys.exit("La ayuda de valtiner-cli no tiene órdenes.")
    return lista, notas


def cabecera(nombre, version, resumen):
    return [
        '.\\" -*- coding: UTF-8 -*-',
        '.TH %s 1 "" "valtiner %s" "Valtiner"' % (nombre.upper().replace("-", "\\-"), version),
        ".SH NOMBRE",
        "%s \\- %s" % (roff(nombre), resumen),
        # Long usage lines read better ragged than stretched.
        ".ad l",
    ]


ARCHIVOS = [
    ".SH ARCHIVOS",
    ".TP",
    ".I " + roff(INI),
    "La configuración del programa instalado: la clave \\fBruta\\fR de la sección",
    "\\fB[almacen]\\fR nombra la base; una ruta relativa se toma desde la carpeta del archivo.",
    "Con \\fBtipo=postgresql\\fR la base está en un servidor PostgreSQL, que nombran las claves",
    "\\fBhost\\fR, \\fBpuerto\\fR, \\fBbase\\fR, \\fBusuario\\fR y \\fBsslmode\\fR; la contraseña no va",
    "en el archivo: sale de \\fI~/.pgpass\\fR o de \\fBPGPASSWORD\\fR y, si no, se pregunta.",
    ".TP",
    ".I " + roff(BASE),
    "La base que instala el paquete. Escriben en ella los miembros del grupo \\fBvaltiner\\fR.",
    ".PP",
    "Un programa fuera de \\fI/usr\\fR (una compilación o un paquete desempacado) busca",
    "\\fIvaltiner.ini\\fR junto a él y, si no lo hay, \\fIvaltiner.db\\fR junto a él.",
    "Un archivo de configuración que no se puede leer o que no nombra la base es un error.",
]


def pagina_cli(ayuda, version):
    lista, notas = ordenes(ayuda)
    p = cabecera("valtiner-cli", version, "trabajo por lotes con la base de Valtiner")
    p += [
        ".SH SINOPSIS",
        ".B valtiner\\-cli",
        "[\\fB\\-\\-base\\fR \\fIRUTA\\fR] \\fIORDEN\\fR [\\fIARGUMENTOS\\fR]",
        ".br",
        ".B valtiner\\-cli \\-\\-ayuda",
        ".br",
        ".B valtiner\\-cli",
        "\\fIORDEN\\fR \\fB\\-\\-ayuda\\fR",
        ".SH DESCRIPCIÓN",
        "Crea la base, da de alta usuarios y periodos, carga libros de Excel y escribe los",
        "archivos de ancho fijo de aportaciones voluntarias, pagos extemporáneos, Anexo A y",
        "bajas con las mismas rutinas que el programa de ventanas",
        ".BR valtiner (1).",
        "La salida estándar lleva sólo los resultados, uno por línea; los avisos y errores van",
        "a la salida de errores.",
        ".SH OPCIONES",
        ".TP",
        ".BI \\-\\-base \" RUTA\"",
        "La base con la que se trabaja. Sin ella, la que indica el archivo de configuración",
        "(véase \\fBARCHIVOS\\fR).",
        ".TP",
        ".BR \\-\\-ayuda \", \" \\-h",
        "Muestra el uso y termina.",
        ".SH ÓRDENES",
    ]
    for nombre, args in lista:
        p += [".TP", ".B " + roff(nombre), argumentos(args) if args else "(sin argumentos)"]
    p.append(".PP")
    for nota in notas:
        p += [roff(nota.strip()), ".br"]
    p += [
        ".SH ESTADO DE SALIDA",
        ".TP",
        ".B 0",
        "La orden terminó.",
        ".TP",
        ".B 1",
        "El trabajo falló (falta la base, periodo desconocido, libro ilegible, hoja que falta,",
        "celda que no se puede convertir, archivo que no se puede escribir); un mensaje de una",
        "línea en la salida de errores. Las filas guardadas antes de la falla se quedan.",
        ".TP",
        ".B 2",
        "Uso equivocado: el uso en la salida de errores; nada se toca.",
    ]
    p += ARCHIVOS
    p += [".SH VÉASE TAMBIÉN", ".BR valtiner (1)"]
    return p


def pagina_programa(version):
    p = cabecera("valtiner", version, "nómina: aportaciones, bimestres y layouts")
    p += [
        ".SH SINOPSIS",
        ".B valtiner",
        ".SH DESCRIPCIÓN",
        "El programa de ventanas de la oficina de nómina: guarda los empleados, los bimestres",
        "y las aportaciones de cada empleado, los carga desde libros de Excel y escribe los",
        "archivos de ancho fijo que se envían a la empresa operadora: aportaciones voluntarias,",
        "pagos extemporáneos, Anexo A y bajas. Se entra con un usuario de la base.",
        ".PP",
        "El programa no crea la base; se crea con",
        ".BR valtiner\\-cli (1)",
        "(orden \\fBcrear\\-base\\fR), ejecutada por un miembro del grupo \\fBvaltiner\\fR.",
        ".SH USO",
        "Se entra en la ventana de acceso con el usuario y la contraseña. La ventana principal es",
        "el catálogo de empleados; sus botones abren las ventanas de aportaciones voluntarias,",
        "pagos extemporáneos, datos del SIRI y Anexo A, bajas, valores del encabezado y usuarios.",
        "Cada archivo se revisa antes de escribirlo y se guarda donde el usuario elige.",
        ".SH AYUDA",
        "La guía del usuario, en español, explica cada ventana, cada observación de la revisión",
        "y los mensajes de error. La tecla \\fBF1\\fR en cualquier ventana la abre en el navegador",
        "del sistema, en la sección de esa ventana; la ventana \\(lqAcerca de...\\(rq la enlaza.",
        ".TP",
        ".I " + roff(GUIA),
        "La guía instalada, con las imágenes de las ventanas junto a ella. El programa la busca",
        "desde su propia carpeta en \\fI../share/doc/valtiner/guia\\fR (instalado, la de arriba;",
        "también en un paquete desempacado) y luego en \\fI../guia\\fR (una compilación la deja",
        "en \\fIguia\\fR de su carpeta de compilación).",
    ]
    p += ARCHIVOS
    p += [".SH VÉASE TAMBIÉN", ".BR valtiner\\-cli (1)"]
    return p


def escribir(ruta, lineas):
    with open(ruta, "w", encoding="utf-8") as f:
        f.write("\n".join(lineas) + "\n")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cli, version, carpeta = sys.argv[1:]
    ayuda = subprocess.run([cli, "--ayuda"], capture_output=True, check=True,
                           encoding="utf-8").stdout
    os.makedirs(carpeta, exist_ok=True)
    escribir(os.path.join(carpeta, "valtiner-cli.1"), pagina_cli(ayuda, version))
    escribir(os.path.join(carpeta, "valtiner.1"), pagina_programa(version))


if __name__ == "__main__":
    main()
