#!/usr/bin/python3
"""Draws the tile sheets and writes the map of the SDL2 scrolling benchmark
(bench/sdl2/) and of the test that its hand-written tile loop and
SdlMapView draw the same pixels (tests/backends/test_SdlTileLoop.cpp).

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil):
    scripts/make_bench_fixtures.py OUTDIR
Writes OUTDIR/scroll70.tmx and its sheets OUTDIR/scroll70_*.png: a level as
a designer makes one in the editor, 70 x 70 cells of 32-pixel tiles in six
layers (CSV, the editor's default) drawn from seven embedded tilesets.
Ground covers every cell; paths, walls, plants, props and roofs cover
fewer, and their tiles are partly transparent (the roofs half see-through),
so the layers blend as a game's do. Everything is drawn here, the same on
every run.
"""
import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import saved, write_file  # noqa: E402

NAME = "scroll70"
COLUMNS = ROWS = 70
TILE = 32
SEED = 20261218

# Each sheet: its name, its grid (columns, rows) and how its tiles are drawn.
SHEETS = [
    ("ground", (8, 4), "opaque"),
    ("water", (4, 4), "opaque"),
    ("paths", (8, 2), "edged"),
    ("walls", (8, 4), "bricks"),
    ("plants", (8, 4), "blobs"),
    ("props", (4, 4), "boxes"),
    ("roofs", (8, 2), "glass"),
]

# Each layer: its name and, per cell, the chance of a tile and the sheets it
# takes its tiles from.
LAYERS = [
    ("ground", 1.0, ["ground", "water"]),
    ("paths", 0.3, ["paths"]),
    ("walls", 0.15, ["walls"]),
    ("plants", 0.25, ["plants"]),
    ("props", 0.08, ["props"]),
    ("roofs", 0.12, ["roofs"]),
]


def colour(rng, alpha=255):
    return (rng.randrange(256), rng.randrange(256), rng.randrange(256), alpha)


def draw_tile(draw, rng, left, top, style):
    """One tile of a sheet at (left, top), in the sheet's style."""
    right, bottom = left + TILE - 1, top + TILE - 1
    if style == "opaque":
        draw.rectangle((left, top, right, bottom), fill=colour(rng))
        for _ in range(12):
            x, y = left + rng.randrange(TILE), top + rng.randrange(TILE)
            draw.rectangle((x, y, min(x + 3, right), min(y + 2, bottom)), fill=colour(rng))
    elif style == "edged":
        inset = rng.randrange(2, 8)
        draw.rectangle((left + inset, top, right - inset, bottom), fill=colour(rng))
        draw.line((left + inset, top, left + inset, bottom), fill=colour(rng, 128), width=2)
    elif style == "bricks":
        draw.rectangle((left, top + 4, right, bottom), fill=colour(rng))
        for row in range(4, TILE, 8):
            draw.line((left, top + row, right, top + row), fill=colour(rng), width=1)
    elif style == "blobs":
        for _ in range(3):
            x, y, r = left + rng.randrange(6, 26), top + rng.randrange(6, 26), rng.randrange(3, 7)
            draw.ellipse((x - r, y - r, x + r, y + r), fill=colour(rng, rng.choice((255, 160))))
    elif style == "boxes":
        inset = rng.randrange(3, 9)
        draw.rectangle((left + inset, top + inset, right - inset, bottom - inset),
                       fill=colour(rng), outline=colour(rng, 200))
    elif style == "glass":
        draw.rectangle((left, top, right, bottom), fill=colour(rng, 128))
        draw.line((left, top, right, bottom), fill=colour(rng, 230), width=3)


def sheet(name, grid, style, rng):
    """A sheet of grid tiles on a transparent ground."""
    columns, rows = grid
    image = Image.new("RGBA", (columns * TILE, rows * TILE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for k in range(columns * rows):
        draw_tile(draw, rng, (k % columns) * TILE, (k // columns) * TILE, style)
    return image


def tileset_element(firstgid, name, grid, level=NAME):
    """An embedded tileset of the sheet `level`_`name`.png."""
    columns, rows = grid
    return (f' <tileset firstgid="{firstgid}" name="{name}" tilewidth="{TILE}" '
            f'tileheight="{TILE}" tilecount="{columns * rows}" columns="{columns}">\n'
            f'  <image source="{level}_{name}.png" width="{columns * TILE}" '
            f'height="{rows * TILE}"/>\n </tileset>\n')


def layer_element(index, name, gids, columns=COLUMNS, rows=ROWS):
    """A CSV tile layer of `columns` x `rows` cells."""
    lines = ",\n".join(",".join(str(g) for g in gids[r:r + columns])
                        for r in range(0, len(gids), columns))
    return (f' <layer id="{index + 1}" name="{name}" width="{columns}" height="{rows}">\n'
            f'  <data encoding="csv">\n{lines}\n</data>\n </layer>\n')


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_bench_fixtures.py OUTDIR")
    out = sys.argv[1]
    rng = random.Random(SEED)
    first = {}
    tilesets = ""
    firstgid = 1
    for name, grid, style in SHEETS:
        write_file(os.path.join(out, f"{NAME}_{name}.png"), saved(sheet(name, grid, style, rng)))
        first[name] = (firstgid, grid[0] * grid[1])
        tilesets += tileset_element(firstgid, name, grid)
        firstgid += grid[0] * grid[1]
    layers = ""
    for index, (name, chance, sources) in enumerate(LAYERS):
        gids = []
        for _ in range(COLUMNS * ROWS):
            if rng.random() >= chance:
                gids.append(0)
                continue
            start, count = first[rng.choice(sources)]
            gids.append(start + rng.randrange(count))
        layers += layer_element(index, name, gids)
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" '
            f'renderorder="right-down" width="{COLUMNS}" height="{ROWS}" tilewidth="{TILE}" '
            f'tileheight="{TILE}" infinite="0" nextlayerid="{len(LAYERS) + 1}" '
            f'nextobjectid="1">\n{tilesets}{layers}</map>\n')
    write_file(os.path.join(out, f"{NAME}.tmx"), text)


if __name__ == "__main__":
    main()
