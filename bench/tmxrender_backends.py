#!/usr/bin/python3
"""Times tmxrender's backends against its gl1 backend on one map.

    tmxrender_backends.py TMXRENDER MAP [PAIRS]

Runs `tmxrender --backend gl1` and `--backend B` (B: cpu, gl3, sdl2) in
alternation, PAIRS times each (9 unless given), in MAP's folder, and prints
for each B the median processor time (user + system, the process and its
threads) of a run and the median of the pairs' ratios. A run is the whole
program: start, load, one picture of the map, the PNG. cpu is gl1's picture
drawn in memory by the CPU sink (the default when it can); sdl2 is
SdlMapView on SDL2's software renderer; gl1 draws through the OpenGL 1.1
sink on llvmpipe.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile


def cpu_of_run(args, cwd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    tmxrender, map_path = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pairs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    folder = os.path.dirname(map_path)
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "out.png")

        def run(backend):
            return cpu_of_run([tmxrender, "--backend", backend, map_path, out], folder)

        print("| case | ours | gl1 | ratio |")
        print("| ---- | ---- | --- | ----- |")
        for backend in ("cpu", "gl3", "sdl2"):
            ours, reference, ratios = [], [], []
            for _ in range(pairs):
                r, o = run("gl1"), run(backend)
                ours.append(o)
                reference.append(r)
                ratios.append(o / r)
            print("| tmxrender/%s | %.1f ms | %.1f ms | %.2fx |" %
                  (backend, 1000 * statistics.median(ours), 1000 * statistics.median(reference),
                   statistics.median(ratios)))


if __name__ == "__main__":
    main()
