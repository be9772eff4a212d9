#!/usr/bin/env python3
"""Runs every benchmark of the build and prints one table: each figure with its target and
the floor measured beside it (for the reader, bare inflate of the same sheet part; for a load,
the same rows written by its statements alone; for a file, its query alone).

    python3 bench/rendimiento.py [carpeta de los bench_*] [--repeticiones N] [--nucleos N]
    python3 bench/rendimiento.py [carpeta] --grande

--grande runs instead the growth check, apart because it takes minutes and writes workbooks
and stores ten times larger: the loads and files at 1 000 000 rows against 2 000 000
employees beside the same benchmarks at 100 000 rows, with the cost per row of each size and
the load's peak memory (VmHWM). Its targets: the cost per row within 10 % of the 100 000-row
figure, peak memory under 300 MB.

Figures are the minimum of N runs (3 by default), wall time and CPU time in milliseconds.
The benchmarks run on 2 of the machine's cores (--nucleos), the size the targets are set
for, however many the machine has; 0 leaves them on all.
Exit code 1 when a figure misses its target, 2 when a benchmark could not run.
"""

import argparse
import json
import os
import subprocess
import sys

# (binary, benchmark, what it measures, target in ms or None, floor benchmark or None)
FILAS = [
    ("bench_lectorxlsx", "BM_LeerHoja/100000/9/1", "Lector .xlsx, hoja de 100 000 × 9", 90,
     "BM_InflarHoja/100000/9"),
    ("bench_lectorxlsx", "BM_LeerHoja/100000/9/0",
     "Lector .xlsx, la misma hoja con los textos en línea", 90, "BM_InflarHoja/100000/9"),
    ("bench_lectorxlsx", "BM_LeerHoja/500000/10/1/iterations:1",
     "Lector .xlsx, hoja de 500 000 × 10", 500, "BM_InflarHoja/500000/10"),
    ("bench_voluntarias", "BM_ImportarVoluntarias/iterations:3",
     "Carga de aportaciones voluntarias (100 000 filas)", 600,
     "BM_PisoEscrituraVoluntarias/iterations:3"),
    ("bench_voluntarias", "BM_ArchivoVoluntarias", "Archivo de aportaciones voluntarias", 400,
     "BM_PisoConsultaVoluntarias"),
    ("bench_voluntarias", "BM_ArchivoVoluntariasRegistrado",
     "Archivo de aportaciones voluntarias, con su SHA-256 y su registro", 400,
     "BM_PisoConsultaVoluntarias"),
    ("bench_voluntarias", "BM_CompararVoluntarias",
     "Comparación con el periodo anterior (2 × 100 000 filas)", 1000, None),
    ("bench_extemporaneas", "BM_ImportarExtemporaneas/iterations:3",
     "Carga de pagos extemporáneos (100 000 filas)", 700,
     "BM_PisoEscrituraExtemporaneas/iterations:3"),
    ("bench_extemporaneas", "BM_ArchivoExtemporaneas", "Archivo de pagos extemporáneos", 400,
     "BM_PisoConsultaExtemporaneas"),
    ("bench_anexo", "BM_ImportarSiri/barajada:0/iterations:3",
     "Carga de datos del SIRI (100 000 filas en el orden de la base)", 700,
     "BM_PisoEscrituraSiri/barajada:0/iterations:3"),
    ("bench_anexo", "BM_ImportarSiri/barajada:1/iterations:3",
     "Carga de datos del SIRI (las mismas filas barajadas)", 700,
     "BM_PisoEscrituraSiri/barajada:1/iterations:3"),
    ("bench_anexo", "BM_ArchivoAnexoA", "Archivo del Anexo A", 400, "BM_PisoConsultaAnexoA"),
    ("bench_anexo", "BM_ElegirCurps", "Selección por lista de CURP (100 000 líneas)", 1000, None),
    ("bench_bajas", "BM_ImportarBajas/barajada:0/iterations:3",
     "Carga de bajas (100 000 filas en el orden de la base)", 700,
     "BM_PisoEscrituraBajas/barajada:0/iterations:3"),
    ("bench_bajas", "BM_ImportarBajas/barajada:1/iterations:3",
     "Carga de bajas (las mismas filas barajadas)", 700,
     "BM_PisoEscrituraBajas/barajada:1/iterations:3"),
    ("bench_bajas", "BM_ArchivoBajas", "Archivo de bajas", 400, "BM_PisoConsultaBajas"),
    ("bench_revision", "BM_RevisarVoluntarias", "Revisión previa, voluntarias", 500, None),
    ("bench_revision", "BM_RevisarExtemporaneas", "Revisión previa, extemporáneos", 500, None),
    ("bench_revision", "BM_RevisarAnexo", "Revisión previa, Anexo A", 500, None),
    ("bench_revision", "BM_RevisarBajas", "Revisión previa, bajas", 500, None),
    ("bench_busqueda", "BM_TeclaEnBusqueda/empleados:200000/servidor:0",
     "Búsqueda: una tecla (200 000 empleados)", 10, None),
    ("bench_busqueda", "BM_TeclaSinCoincidencias/empleados:200000/servidor:0",
     "Búsqueda: tecla sin coincidencias", 10, None),
    ("bench_busqueda", "BM_TeclaCortaSinCoincidencias/empleados:200000/servidor:0",
     "Búsqueda: 1 o 2 letras sin coincidencias", 10, None),
    ("bench_busqueda", "BM_TeclaNombreCompleto/empleados:200000/servidor:0",
     "Búsqueda: nombre completo", 10, None),
    ("bench_busqueda", "BM_TeclaSinAcentos/empleados:200000/servidor:0",
     "Búsqueda: nombres tecleados sin acento", 10, None),
    # Need the test server (VALTINER_PG_PRUEBA, as ./test.sh starts it).
    ("bench_busqueda", "BM_TeclaEnBusqueda/empleados:200000/servidor:1",
     "Búsqueda en PostgreSQL: una tecla", 10, None),
    ("bench_busqueda", "BM_TeclaSinCoincidencias/empleados:200000/servidor:1",
     "Búsqueda en PostgreSQL: tecla sin coincidencias", 10, None),
    ("bench_busqueda", "BM_TeclaCortaSinCoincidencias/empleados:200000/servidor:1",
     "Búsqueda en PostgreSQL: 1 o 2 letras sin coincidencias", 10, None),
    ("bench_busqueda", "BM_TeclaNombreCompleto/empleados:200000/servidor:1",
     "Búsqueda en PostgreSQL: nombre completo", 10, None),
    ("bench_busqueda", "BM_TeclaSinAcentos/empleados:200000/servidor:1",
     "Búsqueda en PostgreSQL: nombres tecleados sin acento", 10, None),
    ("bench_voluntarias", "BM_ImportarVoluntariasPg/iterations:3",
     "Carga de aportaciones voluntarias en PostgreSQL (100 000 filas)", 2000, None),
    ("bench_voluntarias", "BM_ArchivoVoluntariasPg", "Archivo de aportaciones voluntarias desde "
     "PostgreSQL", 2000, None),
    ("bench_voluntarias", "BM_CuatroCargasALaVez/servidor:0/iterations:1",
     "Cuatro cargas de 1 000 000 filas a la vez, en cuatro bimestres", None, None),
    ("bench_voluntarias", "BM_CuatroCargasALaVez/servidor:1/iterations:1",
     "Cuatro cargas de 1 000 000 filas a la vez en PostgreSQL", None, None),
    ("bench_voluntarias", "BM_EscritorDuranteCarga/servidor:0/iterations:1/manual_time",
     "Guardar durante una carga de 1 000 000 filas: la espera más larga", 500, None),
    ("bench_voluntarias", "BM_EscritorDuranteCarga/servidor:1/iterations:1/manual_time",
     "Guardar durante una carga en PostgreSQL: la espera más larga", 500, None),
    ("bench_copia", "BM_CopiarArchivoAServidor/iterations:3",
     "copiar a PostgreSQL (200 000 empleados, 2 periodos de 100 000)", 10000, None),
    ("bench_copia", "BM_Respaldar/iterations:5",
     "respaldar (200 000 empleados, 2 periodos de 100 000)", 2000,
     "BM_PisoCopiarArchivo/iterations:5"),
    ("bench_copia", "BM_AbrirAlmacen/iterations:5",
     "Abrir esa base: revisión de su estructura y de su versión", 1000, None),
]

# The growth check: (binary, benchmark, what it measures). Each runs at both sizes.
GRANDES = [
    ("bench_voluntarias", "BM_ImportarVoluntarias/iterations:3", "Carga de aportaciones voluntarias"),
    ("bench_voluntarias", "BM_PisoEscrituraVoluntarias/iterations:3",
     "Piso de esa carga: sus sentencias solas"),
    ("bench_voluntarias", "BM_ArchivoVoluntarias", "Archivo de aportaciones voluntarias"),
    ("bench_extemporaneas", "BM_ImportarExtemporaneas/iterations:3",
     "Carga de pagos extemporáneos"),
    ("bench_extemporaneas", "BM_PisoEscrituraExtemporaneas/iterations:3",
     "Piso de esa carga: sus sentencias solas"),
    ("bench_extemporaneas", "BM_ArchivoExtemporaneas", "Archivo de pagos extemporáneos"),
    ("bench_anexo", "BM_ImportarSiri/barajada:0/iterations:3",
     "Carga de datos del SIRI (en el orden de la base)"),
    ("bench_anexo", "BM_ImportarSiri/barajada:1/iterations:3",
     "Carga de datos del SIRI (barajada)"),
    ("bench_anexo", "BM_PisoEscrituraSiri/barajada:1/iterations:3",
     "Piso de esa carga (barajada): sus sentencias solas"),
    ("bench_anexo", "BM_ArchivoAnexoA", "Archivo del Anexo A"),
    ("bench_bajas", "BM_ImportarBajas/barajada:0/iterations:3",
     "Carga de bajas (en el orden de la base)"),
    ("bench_bajas", "BM_ImportarBajas/barajada:1/iterations:3", "Carga de bajas (barajada)"),
    ("bench_bajas", "BM_PisoEscrituraBajas/barajada:1/iterations:3",
     "Piso de esa carga (barajada): sus sentencias solas"),
    ("bench_bajas", "BM_ArchivoBajas", "Archivo de bajas"),
]

A_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def correr(carpeta, binario, repeticiones, nucleos, nombres=None, grande=False, memoria=None):
    """Every benchmark of one binary (or those named): name -> (min wall ms, min CPU ms, max
    bytes/s); memoria, when given, gets each one's largest memoria_max_MB."""
    ruta = os.path.join(carpeta, binario)
    if not os.path.exists(ruta):
        return None
    orden = [ruta, "--benchmark_format=json", "--benchmark_repetitions=%d" % repeticiones]
    if nombres:
        # A benchmark's name without the iterations and the like Google Benchmark adds.
        bases = sorted({n.split("/iterations")[0] for n in nombres})
        orden.append("--benchmark_filter=^(%s)(/|$)" % "|".join(bases))
    entorno = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if grande:
        entorno["VALTINER_BENCH_GRANDE"] = "1"
    salida = subprocess.run(
        orden, capture_output=True, text=True, env=entorno,
        preexec_fn=(lambda: os.sched_setaffinity(0, nucleos)) if nucleos else None)
    if salida.returncode != 0:
        sys.stderr.write(salida.stderr)
        return None
    figuras = {}
    for b in json.loads(salida.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        f = A_MS[b.get("time_unit", "ns")]
        nombre = b["run_name"]
        pared, cpu = b["real_time"] * f, b["cpu_time"] * f
        bps = b.get("bytes_per_second", 0)
        if memoria is not None and "memoria_max_MB" in b:
            memoria[nombre] = max(memoria.get(nombre, 0), b["memoria_max_MB"])
        if nombre in figuras:
            pared = min(pared, figuras[nombre][0])
            cpu = min(cpu, figuras[nombre][1])
            bps = max(bps, figuras[nombre][2])
        figuras[nombre] = (pared, cpu, bps)
    return figuras


def ms(v):
    return "%.1f" % v if v < 100 else "%.0f" % v


def crecimiento(carpeta, repeticiones, nucleos):
    """The growth check: each benchmark of GRANDES at 100 000 and at 1 000 000 rows."""
    print("| Medición | 100 000 filas (ms) | 1 000 000 filas (ms) | µs por fila a 100 000 | "
          "µs por fila a 1 000 000 | Cambio | Memoria máx. (MB) |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    fallas = faltan = 0
    for binario in sorted({g[0] for g in GRANDES}):
        nombres = [g[1] for g in GRANDES if g[0] == binario]
        sys.stderr.write("corriendo %s (100 000 y 1 000 000 filas)...\n" % binario)
        chica = correr(carpeta, binario, repeticiones, nucleos, nombres) or {}
        memoria = {}
        grande = correr(carpeta, binario, repeticiones, nucleos, nombres, True, memoria) or {}
        for b, nombre, texto in GRANDES:
            if b != binario:
                continue
            if nombre not in chica or nombre not in grande:
                print("| %s | — | — | — | — | | |" % texto)
                faltan += 1
                continue
            por_chica = chica[nombre][0] * 1000 / 100000
            por_grande = grande[nombre][0] * 1000 / 1000000
            cambio = por_grande / por_chica - 1
            mb = memoria.get(nombre)
            marca = " ✗" if cambio > 0.10 and "Piso" not in texto else ""
            marca_mb = " ✗" if mb and mb >= 300 else ""
            fallas += bool(marca or marca_mb)
            print("| %s | %s | %s | %.2f | %.2f | %+.0f %%%s | %s%s |" % (
                texto, ms(chica[nombre][0]), ms(grande[nombre][0]), por_chica, por_grande,
                100 * cambio, marca, "%.0f" % mb if mb else "", marca_mb))
    print()
    print("Mínimo de %d corridas; 200 000 empleados a 100 000 filas y 2 000 000 a 1 000 000. "
          "Memoria máx.: el pico de memoria residente (VmHWM) del proceso durante la medición, "
          "a 1 000 000 filas." % repeticiones)
    return 2 if faltan else (1 if fallas else 0)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("carpeta", nargs="?", default="build/bin")
    p.add_argument("--repeticiones", type=int, default=3)
    p.add_argument("--nucleos", type=int, default=2)
    p.add_argument("--grande", action="store_true",
                   help="sólo la prueba de crecimiento: 1 000 000 filas, 2 000 000 empleados")
    args = p.parse_args()
    # The first cores this process may use.
    nucleos = sorted(os.sched_getaffinity(0))[:args.nucleos] if args.nucleos > 0 else None
    if nucleos:
        sys.stderr.write("en los núcleos %s\n" % ",".join(map(str, nucleos)))
    if args.grande:
        return crecimiento(args.carpeta, args.repeticiones, nucleos)

    resultados = {}
    for binario in sorted({f[0] for f in FILAS}):
        sys.stderr.write("corriendo %s...\n" % binario)
        resultados[binario] = correr(args.carpeta, binario, args.repeticiones, nucleos)

    print("| Medición | Tiempo (ms) | CPU (ms) | Meta (ms) | Piso (ms) | × piso |")
    print("|---|---:|---:|---:|---:|---:|")
    fallas = faltan = 0
    for binario, nombre, texto, meta, piso in FILAS:
        figuras = resultados.get(binario) or {}
        if nombre not in figuras:
            print("| %s | — | — | %s | — | |" % (texto, "≤ %d" % meta if meta else ""))
            faltan += 1
            continue
        pared, cpu, bps = figuras[nombre]
        marca = ""
        if meta and pared > meta:
            marca = " ✗"
            fallas += 1
        if bps:
            texto += " (%.0f MB/s de XML)" % (bps / 1e6)
        hay_piso = piso and piso in figuras
        piso_txt = ms(figuras[piso][0]) if hay_piso else "—"
        veces = "%.2f" % (pared / figuras[piso][0]) if hay_piso and figuras[piso][0] else ""
        print("| %s | %s%s | %s | %s | %s | %s |" % (texto, ms(pared), marca, ms(cpu),
                                                     "≤ %d" % meta if meta else "", piso_txt,
                                                     veces))
    print()
    print("Mínimo de %d corridas. Piso del lector: inflar la hoja sola (sin XML); piso de una "
          "carga: las mismas filas escritas por sus sentencias solas, en el orden de la hoja y en "
          "grupos de 500 (sin hoja ni búsquedas); piso de un archivo: la consulta del archivo sola (SQLite, sin "
          "registros ni escritura)." % args.repeticiones)
    return 2 if faltan else (1 if fallas else 0)


if __name__ == "__main__":
    sys.exit(main())
