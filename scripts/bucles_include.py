#!/usr/bin/env python3
"""Fails when the #include "..." lines of src/ make a loop between top folders or between
units (a .h and its .cpp are one unit). Usage: bucles_include.py [CARPETA_SRC]"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def leer(src):
    """Unit -> set of units it includes, for every source file under src."""
    grafo = {}
    for raiz, _, nombres in os.walk(src):
        for nombre in nombres:
            if not nombre.endswith((".h", ".cpp")):
                continue
            ruta = os.path.join(raiz, nombre)
            unidad = os.path.splitext(os.path.relpath(ruta, src))[0]
            with open(ruta, encoding="utf-8", errors="replace") as f:
                texto = f.read()
            destinos = grafo.setdefault(unidad, set())
            for inc in INCLUDE.findall(texto):
                candidatos = [os.path.normpath(os.path.join(src, inc)),
                              os.path.normpath(os.path.join(raiz, inc))]
                for c in candidatos:
                    if os.path.isfile(c):
                        otra = os.path.splitext(os.path.relpath(c, src))[0]
                        if otra != unidad:
                            destinos.add(otra)
                        break
    return grafo


def ciclos(grafo):
    """Strongly connected components with more than one node (Tarjan, iterative)."""
    indice, bajo, en_pila, pila, salida = {}, {}, set(), [], []
    contador = [0]
    for inicio in sorted(grafo):
        if inicio in indice:
            continue
        trabajo = [(inicio, iter(sorted(grafo.get(inicio, ()))))]
        indice[inicio] = bajo[inicio] = contador[0]
        contador[0] += 1
        pila.append(inicio)
        en_pila.add(inicio)
        while trabajo:
            nodo, hijos = trabajo[-1]
            avanzo = False
            for h in hijos:
                if h not in indice:
                    indice[h] = bajo[h] = contador[0]
                    contador[0] += 1
                    pila.append(h)
                    en_pila.add(h)
                    trabajo.append((h, iter(sorted(grafo.get(h, ())))))
                    avanzo = True
                    break
                if h in en_pila:
                    bajo[nodo] = min(bajo[nodo], indice[h])
            if avanzo:
                continue
            trabajo.pop()
            if trabajo:
                padre = trabajo[-1][0]
                bajo[padre] = min(bajo[padre], bajo[nodo])
            if bajo[nodo] == indice[nodo]:
                componente = []
                while True:
                    x = pila.pop()
                    en_pila.discard(x)
                    componente.append(x)
                    if x == nodo:
                        break
                if len(componente) > 1:
                    salida.append(sorted(componente))
    return salida


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    unidades = leer(src)
    carpetas = {}
    for u, destinos in unidades.items():
        c = u.split(os.sep)[0]
        carpetas.setdefault(c, set()).update(
            d.split(os.sep)[0] for d in destinos if d.split(os.sep)[0] != c)
    malos = [("carpetas", c) for c in ciclos(carpetas)] + [("unidades", c) for c in ciclos(unidades)]
    for tipo, c in malos:
        print("Bucle de includes entre %s: %s" % (tipo, " <-> ".join(c)), file=sys.stderr)
    return 1 if malos else 0


if __name__ == "__main__":
    sys.exit(main())
