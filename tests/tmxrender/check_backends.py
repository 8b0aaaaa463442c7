#!/usr/bin/python3
"""Checks that tmxrender's backends draw the same pictures.

    check_backends.py TMXRENDER [--report] PATH...

Every map under the PATHs (files or folders searched for .tmx, .tmj and
.json maps) is drawn by each backend, gl1, gl3 and sdl2, once as loaded and
once with the animations moved on by 250 ms, and gl3's and sdl2's pictures
are compared with gl1's pixel by pixel (as scripts/compare_pictures.py
counts differences, with each backend's tolerance below). Prints a table:
the share of pixels that differ per backend, and the worst maps. Fails when
a share is over its backend's limit, when the sizes differ, or when some
backends refuse a map the others draw; with --report it only prints the
table (a measurement, not a test).

gl3 draws through the same rasteriser as gl1 and must give the same
colours exactly (premultiplied by alpha, as the comparison counts them).
sdl2 copies every quad that lands on whole pixels (upright or turned a
quarter, flipped or not, not scaled) texel for texel, and draws every other
one (truly turned: tile objects with a rotation other than quarters,
hexagonal turns; scaled) on the CPU as llvmpipe rasterises it, so its
pictures differ from gl1's in two ways only. SDL2's software blender rounds: one blend of a translucent
texel ends up to 3 units from OpenGL's in a colour and 2 in alpha (it
divides by 256 and truncates), so a channel may be 6 off under two
translucent texels (tolerance 6; the editor's isometric example reaches
5). And a pixel along a turned quad's edge may show the texel beside
OpenGL's where the two round a coordinate apart: limit 0.1 %.
Needs Debian's /usr/bin/python3 with PIL.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from compare_pictures import difference_mask  # noqa: E402
from PIL import Image  # noqa: E402
from tmxrender_runs import draw, maps_under  # noqa: E402

BACKENDS = ("gl1", "gl3", "sdl2")
ADVANCES = (None, "250")
# Per backend compared with gl1: (tolerance of a channel, out of 255; the
# largest share of differing pixels, in per cent).
LIMITS = {"gl3": (0, 0.0), "sdl2": (6, 0.1)}


def differing_share(reference, other, tolerance):
    first, second = Image.open(reference), Image.open(other)
    if first.size != second.size:
        return None
    mask = difference_mask(first, second, tolerance)
    differing = mask.histogram()[255]
    return 100.0 * differing / (first.size[0] * first.size[1])


def check_map(tmxrender, map_path, advance, scratch):
    """One row of the table and the problems it shows."""
    pictures = {b: os.path.join(scratch, b + ".png") for b in BACKENDS}
    drawn = {b: draw(tmxrender, b, map_path, advance, pictures[b])[0] == 0 for b in BACKENDS}
    label = map_path + ("" if advance is None else " +%sms" % advance)
    if not any(drawn.values()):
        return "%-70s all refuse" % label, [], []
    if not all(drawn.values()):
        refused = [b for b in BACKENDS if not drawn[b]]
        return "%-70s refused by %s" % (label, ",".join(refused)), [label + ": refused by " +
                                                                    ",".join(refused)], []
    cells, problems, shares = [], [], []
    for backend in BACKENDS[1:]:
        tolerance, limit = LIMITS[backend]
        share = differing_share(pictures["gl1"], pictures[backend], tolerance)
        if share is None:
            cells.append("%s size differs" % backend)
            problems.append("%s: %s picture size differs from gl1's" % (label, backend))
            continue
        cells.append("%s %.4f %%" % (backend, share))
        shares.append((share, backend, label))
        if share > limit:
            problems.append("%s: %s differs from gl1 in %.4f %% of pixels" % (label, backend, share))
    return "%-70s %s" % (label, "   ".join(cells)), problems, shares


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("tmxrender")
    parser.add_argument("paths", nargs="+")
    parser.add_argument("--report", action="store_true")
    args = parser.parse_args()
    tmxrender = os.path.abspath(args.tmxrender)
    problems, shares, count = [], [], 0
    with tempfile.TemporaryDirectory() as scratch:
        for map_path in maps_under(args.paths):
            for advance in ADVANCES:
                row, found, measured = check_map(tmxrender, map_path, advance, scratch)
                print(row, flush=True)
                problems += found
                shares += measured
                count += 1
    if count == 0:
        print("no map found under " + " ".join(args.paths))
        return 1
    shares.sort(reverse=True)
    print("worst: " + "; ".join("%s %s %.4f %%" % (label, b, s) for s, b, label in shares[:5]))
    if args.report:
        return 0
    for problem in problems:
        print("FAIL " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
