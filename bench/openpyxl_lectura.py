#!/usr/bin/env python3
"""Times openpyxl in read-only mode reading every value of a workbook's sheet.

The comparison point for bench_lectorxlsx: run that benchmark first so it writes its
workbooks, then for instance

    python3 bench/openpyxl_lectura.py /tmp/valtiner-bench-xlsx/hoja_100000x9.xlsx

It prints the best wall and CPU time of the runs, the rows and cells read.
"""
import argparse
import resource
import sys
import time

try:
    import openpyxl
except ImportError:
    sys.exit("openpyxl no está instalado (apt-get install python3-openpyxl)")


def leer(ruta, hoja):
    libro = openpyxl.load_workbook(ruta, read_only=True, data_only=True)
    try:
        ws = libro[hoja] if hoja else libro.worksheets[0]
        filas = celdas = 0
        for fila in ws.iter_rows(values_only=True):
            filas += 1
            for valor in fila:
                if valor is not None:
                    celdas += 1
        return filas, celdas
    finally:
        libro.close()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("libro")
    p.add_argument("--hoja", default="Datos")
    p.add_argument("--veces", type=int, default=3)
    a = p.parse_args()
    mejor_pared = mejor_cpu = float("inf")
    for _ in range(a.veces):
        t0, c0 = time.perf_counter(), time.process_time()
        filas, celdas = leer(a.libro, a.hoja)
        mejor_pared = min(mejor_pared, time.perf_counter() - t0)
        mejor_cpu = min(mejor_cpu, time.process_time() - c0)
    pico = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"openpyxl {openpyxl.__version__} read_only: {a.libro}")
    print(f"  filas={filas} celdas={celdas}")
    print(f"  pared={mejor_pared * 1000:.0f} ms  cpu={mejor_cpu * 1000:.0f} ms  pico={pico:.1f} MB")


if __name__ == "__main__":
    main()
