#!/usr/bin/env python3
"""Checks the built user's guide in CARPETA: every link and picture of its pages resolves (the
file is there, and the anchor is an id of that page); every window of the program's section
table (TABLA, the C++ file of Ayuda) has its section in index.html; every code the check of a
layout file can give (its sources, FUENTES) is explained under its own anchor,
hallazgo-CODIGO. Each fault is one line on stderr; exit 1 when there is any.
Usage: revisar_guia.py CARPETA TABLA FUENTE..."""
import html.parser
import os
import re
import sys
import urllib.parse

# A row of the section table: {"FPrincipal", "empleados"},
FILA_TABLA = re.compile(r'^\s*\{"(\w+)",\s*"([\w-]+)"\},', re.M)
# The codes of the findings: the second argument of Agregar (or a finding built by hand) in
# the check, and the code of an observation of a key.
CODIGOS = [
    re.compile(r'QStringLiteral\("([A-Z][A-Z_]{2,})"\)'),
    re.compile(r'const char\* const c = "([A-Z][A-Z_]{2,})"'),
    re.compile(r'Falla\("([A-Z][A-Z_]{2,})"'),
]
EXTERNOS = ("http:", "https:", "mailto:")


class Pagina(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.enlaces = []  # (line, tag, address)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if a.get("id"):
            self.ids.add(a["id"])
        if tag == "a" and a.get("name"):
            self.ids.add(a["name"])
        for atributo in ("href", "src"):
            if atributo in a and a[atributo] is not None:
                self.enlaces.append((self.getpos()[0], tag, a[atributo]))


def leer(ruta):
    with open(ruta, encoding="utf-8") as f:
        return f.read()


def pagina(ruta, cache):
    if ruta not in cache:
        p = Pagina()
        p.feed(leer(ruta))
        cache[ruta] = p
    return cache[ruta]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    carpeta, tabla, fuentes = sys.argv[1], sys.argv[2], sys.argv[3:]
    fallas = []
    indice = os.path.join(carpeta, "index.html")
    if not os.path.isfile(indice):
        print("FALLA: no está %s" % indice, file=sys.stderr)
        return 1
    cache = {}
    paginas = sorted(os.path.join(r, n) for r, _, ns in os.walk(carpeta) for n in ns
                     if n.endswith(".html"))
    for ruta in paginas:
        p = pagina(ruta, cache)
        for linea, etiqueta, direccion in p.enlaces:
            if direccion.startswith(EXTERNOS):
                continue
            donde = "%s:%d: <%s> %s" % (os.path.relpath(ruta, carpeta), linea, etiqueta, direccion)
            partes = urllib.parse.urlsplit(direccion)
            if partes.scheme or partes.netloc:
                fallas.append(donde + ": no es un enlace dentro de la guía")
                continue
            destino = ruta
            if partes.path:
                destino = os.path.normpath(
                    os.path.join(os.path.dirname(ruta), urllib.parse.unquote(partes.path)))
                if not os.path.realpath(destino).startswith(os.path.realpath(carpeta) + os.sep):
                    fallas.append(donde + ": apunta fuera de la guía")
                    continue
                if not os.path.isfile(destino):
                    fallas.append(donde + ": no existe el archivo")
                    continue
                if etiqueta == "img" and os.path.getsize(destino) == 0:
                    fallas.append(donde + ": la imagen está vacía")
            if partes.fragment:
                if not destino.endswith(".html"):
                    fallas.append(donde + ": un ancla en un archivo que no es página")
                elif partes.fragment not in pagina(destino, cache).ids:
                    fallas.append(donde + ": la página no tiene el ancla #" + partes.fragment)

    ids = pagina(indice, cache).ids
    filas = FILA_TABLA.findall(leer(tabla))
    if not filas:
        fallas.append("%s: no se encontró la tabla de secciones de las ventanas" % tabla)
    for ventana, ancla in filas:
        if ancla not in ids:
            fallas.append("la ventana %s no tiene su sección #%s en la guía" % (ventana, ancla))

    codigos = set()
    for fuente in fuentes:
        texto = leer(fuente)
        for patron in CODIGOS:
            codigos.update(patron.findall(texto))
    if not codigos:
        fallas.append("no se encontraron las claves de la revisión en " + " ".join(fuentes))
    for codigo in sorted(codigos):
        if "hallazgo-" + codigo.lower() not in ids:
            fallas.append("la guía no explica la clave %s de la revisión (#hallazgo-%s)"
                          % (codigo, codigo.lower()))

    for f in fallas:
        print("FALLA: " + f, file=sys.stderr)
    return 1 if fallas else 0


if __name__ == "__main__":
    sys.exit(main())
