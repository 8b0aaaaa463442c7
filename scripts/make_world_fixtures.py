#!/usr/bin/python3
"""Writes the worlds of the world tests (tests/test_TMXWorld.cpp) into
tests/data/world/.

world.world places 3 x 3 maps of 4 x 4 cells of 8 x 8 pixels (32 x 32 world
pixels each) with its corner at (-32, 16): six listed by name, the three of
the last column found by its pattern (part_C_R.tmx); big.tmx holds the same
12 x 12 cells in one map, so a view of the world must show what the same
view of big.tmx, moved by (32, -16), shows. broken.world names a missing
map and a broken one beside a good one. hostile/ holds worlds a careless or
malicious modder could write. Run with Debian's /usr/bin/python3 (PIL).
"""
import json
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import write_file  # noqa: E402
from make_tmx_fixtures import tile_colour  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "world")
SHEET_FIRST = 120  # colour number of the sheet's first tile
SIDE = 4           # cells per map side
CELL = 8           # pixels per cell side
ORIGIN = (-32, 16)  # where the world's first map starts


def sheet():
    img = Image.new("RGBA", (32, 32))
    for k in range(16):
        x, y = (k % 4) * CELL, (k // 4) * CELL
        img.paste(tile_colour(SHEET_FIRST + k), (x, y, x + CELL, y + CELL))
    img.save(os.path.join(OUT, "tiles8.png"))


def gid(col, row):
    """The tile of a cell of the whole world, in world cells; some empty."""
    if (col * 7 + row * 3) % 11 == 0:
        return 0
    return 1 + (col * 3 + row * 5) % 16


def tmx(width, height, cells):
    csv = ",\n".join(",".join(str(g) for g in cells[r * width:(r + 1) * width])
                     for r in range(height))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
            'renderorder="right-down" width="%d" height="%d" tilewidth="%d" tileheight="%d">\n'
            ' <tileset firstgid="1" name="tiles8" tilewidth="%d" tileheight="%d" tilecount="16" '
            'columns="4">\n  <image source="tiles8.png" width="32" height="32"/>\n'
            ' </tileset>\n <layer name="ground" width="%d" height="%d">\n'
            '  <data encoding="csv">\n%s\n</data>\n </layer>\n</map>\n') % (
                width, height, CELL, CELL, CELL, CELL, width, height, csv)


def part(map_col, map_row):
    cells = [gid(map_col * SIDE + c, map_row * SIDE + r) for r in range(SIDE) for c in range(SIDE)]
    return tmx(SIDE, SIDE, cells)


def world_file(maps, patterns=(), **extra):
    world = {"maps": maps, "patterns": list(patterns), "onlyShowAdjacentMaps": False,
             "type": "world"}
    world.update(extra)
    return json.dumps(world, indent=4) + "\n"


def listed(name, x, y, w=SIDE * CELL, h=SIDE * CELL):
    return {"fileName": name, "x": x, "y": y, "width": w, "height": h}


def worlds():
    span = SIDE * CELL
    maps = []
    for row in range(3):
        for col in range(3):
            if col == 2:
                write_file(os.path.join(OUT, "part_%d_%d.tmx" % (col, row)), part(col, row))
            else:
                name = "map%d%d.tmx" % (col, row)
                write_file(os.path.join(OUT, name), part(col, row))
                maps.append(listed(name, ORIGIN[0] + col * span, ORIGIN[1] + row * span))
    pattern = {"regexp": "^part_(\\d+)_(\\d+)\\.tmx$", "multiplierX": span,
               "multiplierY": span, "offsetX": ORIGIN[0], "offsetY": ORIGIN[1]}
    write_file(os.path.join(OUT, "world.world"), world_file(maps, [pattern]))
    side = 3 * SIDE
    write_file(os.path.join(OUT, "big.tmx"),
               tmx(side, side, [gid(c, r) for r in range(side) for c in range(side)]))
    write_file(os.path.join(OUT, "broken.tmx"), "<map version=\"1.8\" orientation=")
    write_file(os.path.join(OUT, "broken.world"), world_file([
        listed("missing.tmx", 0, 0), listed("broken.tmx", span, 0), listed("map00.tmx", 0, span)]))


def hostile():
    span = SIDE * CELL
    folder = os.path.join(OUT, "hostile")
    good = listed("../map00.tmx", 0, 0)
    cases = {
        # Names itself, names a map twice: each left out, the rest kept.
        "self.world": world_file([listed("self.world", 0, 0), good, dict(good, x=64)]),
        # Places past the editor's range, sizes that are not numbers or not
        # above 0, no file name.
        "range.world": world_file([listed("../map10.tmx", 1e300, 0),
                                   listed("../map01.tmx", 0, 0, w="wide"),
                                   listed("../map11.tmx", 0, 0, h=0),
                                   listed("", 0, 0), good]),
    }
    for name, text in cases.items():
        write_file(os.path.join(folder, name), text)
    # Beside the part_C_R.tmx maps: multipliers that put every match past
    # the range; a pattern that repeats a repeating group; one that does not
    # compile; one whose captures are no numbers.
    write_file(os.path.join(OUT, "hostile_patterns.world"), world_file([listed("map00.tmx", 0, 0)], [
            {"regexp": "^part_(\\d+)_(\\d+)\\.tmx$", "multiplierX": 1e300,
             "multiplierY": span},
            {"regexp": "^(a+)+b(\\d)(\\d)$", "multiplierX": span, "multiplierY": span},
            {"regexp": "part_((\\d+)", "multiplierX": span, "multiplierY": span},
            {"regexp": "^(p)(a)rt", "multiplierX": span, "multiplierY": span}]))
    cases = {
        "notjson.world": '{"maps": [ {"fileName": "a.tmx", ',
        "notworld.world": json.dumps({"type": "map", "maps": []}),
        "array.world": "[1, 2, 3]\n",
    }
    for name, text in cases.items():
        write_file(os.path.join(folder, name), text)


def main():
    os.makedirs(OUT, exist_ok=True)
    sheet()
    worlds()
    hostile()


if __name__ == "__main__":
    main()
