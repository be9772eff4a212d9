#!/usr/bin/env python3
"""Builds the user's guide: FUENTE (Markdown) becomes SALIDA/index.html, with the style sheet
beside FUENTE and every picture the page shows, taken from IMAGENES, copied beside it.
A picture missing from IMAGENES is left out of SALIDA, so the guide's check names it.
Usage: guia.py FUENTE IMAGENES SALIDA"""
import html
import os
import re
import shutil
import sys

try:
    import markdown
except ImportError:
    sys.exit("Falta el módulo markdown de Python (paquete de Debian python3-markdown).")

PLANTILLA = """<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{titulo}</title>
<link rel="stylesheet" href="estilo.css">
</head>
<body>
<main>
{cuerpo}
</main>
</body>
</html>
"""


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    fuente, imagenes, salida = sys.argv[1:]
    with open(fuente, encoding="utf-8") as f:
        texto = f.read()
    md = markdown.Markdown(
        extensions=["meta", "attr_list", "tables", "sane_lists", "toc"],
        extension_configs={"toc": {"title": "Contenido", "toc_depth": "2-3"}},
        output_format="html5")
    cuerpo = md.convert(texto)
    titulo = " ".join(md.Meta.get("title", ["Guía del usuario"]))
    os.makedirs(salida, exist_ok=True)
    # Only what this build writes stays: a picture dropped from the page goes too.
    for nombre in os.listdir(salida):
        if nombre.endswith(".png"):
            os.remove(os.path.join(salida, nombre))
    for nombre in sorted(set(re.findall(r'<img [^>]*src="([^"/]+\.png)"', cuerpo))):
        origen = os.path.join(imagenes, nombre)
        if os.path.isfile(origen):
            shutil.copyfile(origen, os.path.join(salida, nombre))
    shutil.copyfile(os.path.join(os.path.dirname(fuente), "estilo.css"),
                    os.path.join(salida, "estilo.css"))
    with open(os.path.join(salida, "index.html"), "w", encoding="utf-8") as f:
        f.write(PLANTILLA.format(titulo=html.escape(titulo), cuerpo=cuerpo))


if __name__ == "__main__":
    main()
