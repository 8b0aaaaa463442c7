#!/usr/bin/python3
"""Draws the sheets and writes the map of the big level the viewer's timing
(scripts/time_viewer_web.py) drags across: a level as large as a designer's
biggest, 200 x 200 cells of 32-pixel tiles in six layers (CSV) drawn from
50 embedded tilesets.

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil):
    scripts/make_big_level.py OUTDIR
Writes OUTDIR/big200.tmx and its sheets OUTDIR/big200_*.png.

A designer's level is made of regions: each region of the ground (a
square of 25 cells a side) is painted from a few tilesets of its own,
mixed cell by cell, and the layers above take their tiles from those
tilesets and from a few shared ones (walls, props, roofs), so a block of
cells a view sees draws from ten to twenty sheets, changing sheet every
few tiles. The sheets are those of make_bench_fixtures.py, drawn the same
on every run.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import saved, write_file  # noqa: E402
import make_bench_fixtures as bench  # noqa: E402
from make_bench_fixtures import TILE, sheet  # noqa: E402

NAME = "big200"
COLUMNS = ROWS = 200
REGION = 25  # cells a side of a region of the ground
SEED = 20261219
SHEET_GRID = (8, 4)
# The ground's tilesets (two per region, picked among these), the shared
# ones above them, and how each is drawn.
GROUND_SHEETS = 40
SHARED = [("walls", "bricks"), ("paths", "edged"), ("plants", "blobs"), ("props", "boxes"),
          ("fences", "edged"), ("rocks", "blobs"), ("crates", "boxes"), ("ruins", "bricks"),
          ("roofs", "glass"), ("awnings", "glass")]
# Each layer above the ground: its name, the chance of a tile in a cell,
# and whether it also draws from its region's own tilesets.
LAYERS = [
    ("details", 0.35, True),
    ("paths", 0.25, False),
    ("walls", 0.15, False),
    ("props", 0.10, False),
    ("roofs", 0.10, False),
]


def tileset_element(firstgid, name):
    return bench.tileset_element(firstgid, name, SHEET_GRID, NAME)


def layer_element(index, name, gids):
    return bench.layer_element(index, name, gids, COLUMNS, ROWS)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_big_level.py OUTDIR")
    out = sys.argv[1]
    rng = random.Random(SEED)
    tiles = SHEET_GRID[0] * SHEET_GRID[1]
    sheets = [("ground%02d" % k, "opaque") for k in range(GROUND_SHEETS)] + SHARED
    tilesets = ""
    for k, (name, style) in enumerate(sheets):
        write_file(os.path.join(out, f"{NAME}_{name}.png"),
                   saved(sheet(name, SHEET_GRID, style, rng)))
        tilesets += tileset_element(1 + k * tiles, name)

    def tile_of(sheet_index):
        return 1 + sheet_index * tiles + rng.randrange(tiles)

    regions = (COLUMNS + REGION - 1) // REGION
    own = [[rng.sample(range(GROUND_SHEETS), 2) for _ in range(regions)] for _ in range(regions)]
    ground, above = [], {name: [] for name, _, _ in LAYERS}
    shared = list(range(GROUND_SHEETS, len(sheets)))
    for row in range(ROWS):
        for column in range(COLUMNS):
            mine = own[row // REGION][column // REGION]
            ground.append(tile_of(rng.choice(mine)))
            for name, chance, from_region in LAYERS:
                if rng.random() >= chance:
                    above[name].append(0)
                    continue
                choices = shared + mine if from_region else shared
                above[name].append(tile_of(rng.choice(choices)))
    layers = layer_element(0, "ground", ground)
    for index, (name, _, _) in enumerate(LAYERS):
        layers += layer_element(index + 1, name, above[name])
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" '
            f'renderorder="right-down" width="{COLUMNS}" height="{ROWS}" tilewidth="{TILE}" '
            f'tileheight="{TILE}" infinite="0" nextlayerid="{len(LAYERS) + 2}" '
            f'nextobjectid="1">\n{tilesets}{layers}</map>\n')
    write_file(os.path.join(out, f"{NAME}.tmx"), text)


if __name__ == "__main__":
    main()
