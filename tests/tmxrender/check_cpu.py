#!/usr/bin/python3
"""Checks that tmxrender's CPU picture is its OpenGL 1.1 picture, byte for byte.

    check_cpu.py TMXRENDER [--report] [--expect-gl MAP:REASON]... PATH...

Every map under the PATHs (files or folders searched for .tmx, .tmj and
.json maps) is drawn once as loaded and once with the animations moved on
by 250 ms, by --backend gl1 and by --backend cpu:
- when cpu draws it, both pictures must hold the same bytes, and so must
  the picture tmxrender draws with no --backend while OpenGL cannot be
  opened at all (EGL given no vendor library): the default chose the CPU
  and never started OpenGL;
- when cpu refuses it, its exit status must be 3 with one line saying why,
  and the default must draw gl1's picture;
- a map gl1 refuses must be refused by both others too.
--expect-gl names a map (the end of its path) that must go to OpenGL, as drawn
and moved on, for a reason starting with REASON.
Prints a line per map and draw (identical, or goes to OpenGL and why), then
the counts. Fails on any difference; with --report it only prints.
Needs Debian's /usr/bin/python3 with PIL.
"""
import argparse
import collections
import os
import sys
import tempfile

from PIL import Image

from tmxrender_runs import draw, maps_under

ADVANCES = (None, "250")
NOT_EXACT = 3
# glvnd's EGL finds its vendors through this list; a file that is not there
# leaves it with none, so no OpenGL context can be made.
NO_EGL = {"__EGL_VENDOR_LIBRARIES_FILENAMES": "/nonexistent/egl-vendor.json"}


def pixels(path):
    with Image.open(path) as picture:
        return picture.size, picture.mode, picture.tobytes()


def check_map(tmxrender, map_path, advance, scratch):
    """(outcome, reason, problem): outcome is 'identical', 'gl', 'refused' or 'differs'."""
    gl1, cpu, auto = (os.path.join(scratch, n + ".png") for n in ("gl1", "cpu", "auto"))
    gl1_status, _ = draw(tmxrender, "gl1", map_path, advance, gl1)
    cpu_status, cpu_said = draw(tmxrender, "cpu", map_path, advance, cpu)
    if gl1_status != 0:
        if cpu_status == 0:
            return "differs", "", "cpu draws a map gl1 refuses"
        return "refused", "", None
    if cpu_status == NOT_EXACT:
        reason = cpu_said.split("cannot be drawn exactly on the CPU: ")[-1]
        if "\n" in cpu_said or reason == cpu_said:
            return "differs", reason, "cpu's refusal is not one line with its reason: " + cpu_said
        auto_status, _ = draw(tmxrender, None, map_path, advance, auto)
        if auto_status != 0 or pixels(auto) != pixels(gl1):
            return "differs", reason, "the default does not draw gl1's picture"
        return "gl", reason, None
    if cpu_status != 0:
        return "differs", "", "cpu fails (%d): %s" % (cpu_status, cpu_said)
    if pixels(cpu) != pixels(gl1):
        return "differs", "", "cpu's picture differs from gl1's"
    auto_status, auto_said = draw(tmxrender, None, map_path, advance, auto, NO_EGL)
    if auto_status != 0 or pixels(auto) != pixels(gl1):
        return "differs", "", "the default without OpenGL does not draw it: " + auto_said
    return "identical", "", None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("tmxrender")
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--report", action="store_true")
    parser.add_argument("--expect-gl", action="append", default=[])
    args = parser.parse_args()
    expected = dict(e.split(":", 1) for e in args.expect_gl)
    seen = set()
    tmxrender = os.path.abspath(args.tmxrender)
    counts, problems = collections.Counter(), []
    with tempfile.TemporaryDirectory() as scratch:
        for map_path in maps_under(args.paths):
            for advance in ADVANCES:
                label = map_path + ("" if advance is None else " +%sms" % advance)
                outcome, reason, problem = check_map(tmxrender, map_path, advance, scratch)
                counts[outcome] += 1
                text = {"identical": "identical", "gl": "goes to OpenGL: " + reason,
                        "refused": "refused by gl1 and cpu"}.get(outcome, "FAIL " + str(problem))
                print("%-70s %s" % (label, text), flush=True)
                if problem:
                    problems.append(label + ": " + problem)
                for name in [n for n in expected if map_path.endswith("/" + n)]:
                    seen.add(name)
                    if outcome != "gl" or not reason.startswith(expected[name]):
                        problems.append("%s: expected to go to OpenGL for %s" % (
                            label, expected[name]))
    if not counts:
        print("no map found under " + " ".join(args.paths))
        return 1
    print("identical %d, to OpenGL %d, refused %d, differing %d" % (
        counts["identical"], counts["gl"], counts["refused"], counts["differs"]))
    problems += ["%s: not found" % name for name in expected if name not in seen]
    if args.report:
        return 0
    for problem in problems:
        print("FAIL " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
