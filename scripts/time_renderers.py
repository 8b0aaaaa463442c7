#!/usr/bin/python3
"""Times tmxrender against the editor's tmxrasterizer on every map of some
folders, in one alternating run.

    scripts/time_renderers.py [--tmxrender PROGRAM] [--rounds N] DIR...

The folders are copied to a scratch folder first, and each map is replaced
for both renderers by its visible copy (scripts/visible_copy.py: no shape or
text objects, no background colour), as scripts/compare-maps.sh does. For
each map and round, tmxrender runs and then tmxrasterizer, each timed on the
wall clock as a whole process (start-up included), so whatever else the
machine does slows both alike. Maps that either renderer cannot draw are
named and left out of the totals.

Prints the totals, their ratio (ours / the editor's) and the five maps that
take tmxrender longest, with the editor's time beside each.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def timed(args, cwd, env):
    start = time.monotonic()
    result = subprocess.run(args, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    return time.monotonic() - start, result.returncode == 0


def maps_under(folder):
    found = []
    for parent, _, files in os.walk(folder):
        found += [os.path.join(parent, f) for f in files if f.endswith(".tmx")]
    return sorted(found)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tmxrender", default=os.environ.get(
        "TMXRENDER", os.path.join(ROOT, "build", "tmxrender")))
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("dirs", nargs="+")
    options = parser.parse_args()
    tmxrender = os.path.abspath(options.tmxrender)
    ours_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    editor_env = dict(os.environ, QT_QPA_PLATFORM="offscreen")

    with tempfile.TemporaryDirectory() as scratch:
        run = os.path.join(scratch, "run")
        os.makedirs(run)
        copies = []
        for index, folder in enumerate(options.dirs):
            target = os.path.join(scratch, "%d-%s" % (index, os.path.basename(
                os.path.abspath(folder))))
            shutil.copytree(folder, target)
            for path in maps_under(target):
                visible = path[:-4] + ".visible.tmx"
                subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "scripts", "visible_copy.py"),
                                path, visible], check=True)
                copies.append((os.path.relpath(path, scratch), visible))

        rows, skipped = [], []
        for name, visible in copies:
            ours = editor = 0.0
            ok = True
            for _ in range(options.rounds):
                t, fine = timed([tmxrender, visible, os.path.join(scratch, "ours.png")], run,
                                ours_env)
                ours, ok = ours + t, ok and fine
                t, fine = timed(["tmxrasterizer", visible, os.path.join(scratch, "editor.png")],
                                run, editor_env)
                editor, ok = editor + t, ok and fine
            (rows if ok else skipped).append((name, ours, editor))

    total_ours = sum(r[1] for r in rows)
    total_editor = sum(r[2] for r in rows)
    print("maps timed: %d (%d round%s each)" % (len(rows), options.rounds,
                                                 "" if options.rounds == 1 else "s"))
    for name, _, _ in skipped:
        print("left out (a renderer cannot draw it): %s" % name)
    print("tmxrender:     %.2f s" % total_ours)
    print("tmxrasterizer: %.2f s" % total_editor)
    if total_editor > 0:
        print("ratio:         %.2fx" % (total_ours / total_editor))
    print("slowest five for tmxrender (ours / the editor's):")
    for name, ours, editor in sorted(rows, key=lambda r: -r[1])[:5]:
        print("  %-60s %6.2f s / %6.2f s" % (name, ours, editor))
    return 0


if __name__ == "__main__":
    sys.exit(main())
