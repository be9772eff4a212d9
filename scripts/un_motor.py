#!/usr/bin/env python3
"""Fails when code above the store client asks which engine it runs on: the SQL that differs
is the connection's dialect (TConexion::Dialecto), the statements are the connection's own.
Outside almacen/ no file names an engine's own pieces (its statement, its libpq channel, a
dialect by engine, a Qt driver by name), and EsArchivo() is asked only where the file
itself matters: the store's schema and permissions, and the copy between engines.
Usage: un_motor.py [CARPETA_SRC]"""
import os
import re
import sys

from manejadores import sin_comentarios_ni_textos

PIEZAS = re.compile(r'\b(?:SentenciaPg|SentenciaSqlite|CanalPg|EsPostgres'
                    r'|Dialecto::(?:Archivo|Servidor))\b')
# Texts: looked for before the texts are blanked.
LITERALES = re.compile(r'"(?:QPSQL|QSQLITE)"'
                       r'|#\s*include\s+"almacen/(?:SentenciaPg|SentenciaSqlite|CanalPg)\.h"')
PREGUNTA = re.compile(r'\bEsArchivo\s*\(')
# Where the store file itself matters (its schema script, its permissions, its search
# index, its version), and the copy between a file and a server (a backup, a restore).
PREGUNTA_PERMITIDA = {"app/Almacen.cpp", "app/CopiaAlmacen.cpp", "app/Versiones.cpp",
                      "app/Respaldos.cpp"}


def revisar(ruta, relativa):
    with open(ruta, encoding="utf-8", errors="replace") as f:
        original = f.read()
    texto = sin_comentarios_ni_textos(original)
    malas = []
    for fuente, patron in ((original, LITERALES), (texto, PIEZAS)):
        for m in patron.finditer(fuente):
            malas.append((fuente.count("\n", 0, m.start()) + 1, m.group(0)))
    if relativa.replace(os.sep, "/") not in PREGUNTA_PERMITIDA:
        for m in PREGUNTA.finditer(texto):
            malas.append((texto.count("\n", 0, m.start()) + 1, "EsArchivo()"))
    return sorted(set(malas))


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    malas = []
    for raiz, carpetas, nombres in os.walk(src):
        if os.path.relpath(raiz, src) == ".":
            carpetas[:] = [c for c in carpetas if c != "almacen"]
        for nombre in sorted(nombres):
            if nombre.endswith((".h", ".cpp")):
                ruta = os.path.join(raiz, nombre)
                relativa = os.path.relpath(ruta, src)
                malas += [(relativa, l, s) for l, s in revisar(ruta, relativa)]
    for ruta, linea, pieza in malas:
        print("%s:%d: pregunta por el motor de la base: %s" % (ruta, linea, pieza),
              file=sys.stderr)
    return 1 if malas else 0


if __name__ == "__main__":
    sys.exit(main())
