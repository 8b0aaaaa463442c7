#!/usr/bin/python3
"""Measures where the map editor's exporter (tmxrasterizer) puts tiles.

Writes a tiny map in a temporary folder from a description, each placed
tile a solid block of a colour of its own, runs
`QT_QPA_PLATFORM=offscreen tmxrasterizer MAP OUT.png` on it and prints, as
JSON, the exported picture's size and, for every placed tile, the box of the
pixels still showing its colour: "anchor" is the box's bottom-left corner
(left edge, one below the last row), where the editor drew the tile's
bottom-left corner when nothing covers it; "pixels" counts what is still
visible, so with overlapping tiles it shows which one was drawn last.

The description is a JSON object given as the one argument (or "-" to read
it from standard input); every key is optional:
  orientation   "orthogonal" | "isometric" | "staggered" | "hexagonal"
  renderorder   "right-down" | "right-up" | "left-down" | "left-up"
  size          [width, height] of the map in cells (ignored when infinite)
  tile          [width, height] of the map's tiles
  image         [width, height] of the tileset's tiles (the tiles drawn)
  tileoffset    [x, y] of the tileset
  stagger       ["x" | "y", "odd" | "even"]
  hexside       the hexagon side length
  infinite      true for a map stored in 16 x 16 chunks
  marker        true to colour only a small square at each tile's
                bottom-left corner, so that no tile covers another
  layers        a list of tile layers, bottom first, each
                {"cells": [[col, row], ...], "offset": [x, y],
                 "groups": [[x, y], ...], "visible": false,
                 "type": "objects"}; "groups" wraps the layer in nested
                group layers with those offsets (outermost first); an
                "objects" layer is an empty object layer (its offset only)
Example:
  measure_geometry.py '{"orientation": "isometric", "tile": [32, 16],
      "size": [3, 3], "layers": [{"cells": [[0, 0], [2, 1]]}]}'
Add --keep DIR to keep the map and the picture in DIR.
"""
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image

CHUNK = 16  # the editor stores infinite layers in blocks of this many cells
MARKER = 2  # the side of a marker tile's coloured square


def colour(index):
    """A distinct opaque colour for the index-th placed tile (never black)."""
    return ((index * 67 + 40) % 256, (index * 151 + 90) % 256, (index * 29 + 160) % 256)


def write_tileset(folder, count, image_size, marker):
    """One row of `count` tiles, tile i filled with colour(i), or only a
    MARKER x MARKER square at its bottom-left corner when `marker` is set,
    so that tiles never cover each other."""
    width, height = image_size
    sheet = Image.new("RGBA", (width * count, height), (0, 0, 0, 0))
    for i in range(count):
        top = height - MARKER if marker else 0
        right = i * width + MARKER if marker else (i + 1) * width
        sheet.paste(colour(i) + (255,), (i * width, top, right, height))
    sheet.save(os.path.join(folder, "tiles.png"))


def csv_rows(gids, width):
    rows = [",".join(str(g) for g in gids[i:i + width]) for i in range(0, len(gids), width)]
    return "\n" + ",\n".join(rows) + "\n"


def finite_data(cells, size):
    width, height = size
    gids = [0] * (width * height)
    for (col, row), gid in cells:
        gids[row * width + col] = gid
    return '<data encoding="csv">%s</data>' % csv_rows(gids, width)


def infinite_data(cells):
    chunks = {}
    for (col, row), gid in cells:
        key = (col - col % CHUNK, row - row % CHUNK)
        chunks.setdefault(key, [0] * (CHUNK * CHUNK))[(row - key[1]) * CHUNK + col - key[0]] = gid
    parts = ['<chunk x="%d" y="%d" width="%d" height="%d">%s</chunk>' %
             (x, y, CHUNK, CHUNK, csv_rows(gids, CHUNK)) for (x, y), gids in sorted(chunks.items())]
    return '<data encoding="csv">\n%s\n</data>' % "\n".join(parts)


def layer_xml(index, layer, cells, desc):
    size = desc.get("size", [4, 4])
    offset = layer.get("offset", [0, 0])
    common = 'id="%d" name="L%d" offsetx="%g" offsety="%g"%s' % (
        index + 100, index, offset[0], offset[1],
        "" if layer.get("visible", True) else ' visible="0"')
    if layer.get("type") == "objects":
        xml = '<objectgroup %s/>' % common
    else:
        data = infinite_data(cells) if desc.get("infinite") else finite_data(cells, size)
        xml = '<layer %s width="%d" height="%d">%s</layer>' % (common, size[0], size[1], data)
    for depth, (gx, gy) in reversed(list(enumerate(layer.get("groups", [])))):
        xml = '<group id="%d" name="G%d_%d" offsetx="%g" offsety="%g">%s</group>' % (
            index * 10 + depth + 1, index, depth, gx, gy, xml)
    return xml


def map_xml(desc, placed):
    tile = desc.get("tile", [16, 16])
    image = desc.get("image", tile)
    size = desc.get("size", [4, 4])
    attrs = 'orientation="%s" renderorder="%s" width="%d" height="%d" tilewidth="%d" tileheight="%d"' % (
        desc.get("orientation", "orthogonal"), desc.get("renderorder", "right-down"),
        size[0], size[1], tile[0], tile[1])
    if desc.get("infinite"):
        attrs += ' infinite="1"'
    if "hexside" in desc:
        attrs += ' hexsidelength="%d"' % desc["hexside"]
    if "stagger" in desc:
        attrs += ' staggeraxis="%s" staggerindex="%s"' % tuple(desc["stagger"])
    offset = desc.get("tileoffset")
    tileoffset = '<tileoffset x="%d" y="%d"/>' % tuple(offset) if offset else ""
    count = len(placed)
    tileset = ('<tileset firstgid="1" name="t" tilewidth="%d" tileheight="%d" tilecount="%d" '
               'columns="%d">%s<image source="tiles.png" width="%d" height="%d"/></tileset>') % (
                   image[0], image[1], count, count, tileoffset, image[0] * count, image[1])
    layers = []
    for index, layer in enumerate(desc.get("layers", [])):
        cells = [(tuple(cell), gid) for (li, cell, gid) in placed if li == index]
        layers.append(layer_xml(index, layer, cells, desc))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.8" tiledversion="1.8.2" %s>\n'
            '%s\n%s\n</map>\n') % (attrs, tileset, "\n".join(layers))


def measure(picture, placed):
    """The visible box and pixel count of every placed tile's colour."""
    width, height = picture.size
    pixels = picture.load()
    boxes = {}
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[x, y]
            if a:
                box = boxes.setdefault((r, g, b), [x, y, x, y, 0])
                box[0], box[1] = min(box[0], x), min(box[1], y)
                box[2], box[3] = max(box[2], x), max(box[3], y)
                box[4] += 1
    tiles = []
    for layer, cell, gid in placed:
        box = boxes.get(colour(gid - 1))
        entry = {"layer": layer, "cell": list(cell), "pixels": box[4] if box else 0}
        if box:
            entry["box"] = box[:4]
            entry["anchor"] = [box[0], box[3] + 1]
        tiles.append(entry)
    return {"image": [width, height], "tiles": tiles}


def run(desc, keep=None):
    """Writes, exports and measures the described map; the files go to
    `keep` when given, else to a temporary folder removed afterwards."""
    if keep is None:
        with tempfile.TemporaryDirectory(prefix="measure_geometry_") as folder:
            return export_and_measure(desc, folder)
    os.makedirs(keep, exist_ok=True)
    return export_and_measure(desc, keep)


def export_and_measure(desc, folder):
    placed = []  # (layer index, cell, gid), one gid per placed tile
    for index, layer in enumerate(desc.get("layers", [])):
        for cell in layer.get("cells", []):
            placed.append((index, tuple(cell), len(placed) + 1))
    write_tileset(folder, max(1, len(placed)), desc.get("image", desc.get("tile", [16, 16])),
                  desc.get("marker", False))
    map_path = os.path.join(folder, "map.tmx")
    with open(map_path, "w") as out:
        out.write(map_xml(desc, placed))
    png = os.path.join(folder, "out.png")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run(["tmxrasterizer", "--no-smoothing", map_path, png], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with Image.open(png) as picture:
        return measure(picture.convert("RGBA"), placed)


def main(argv):
    keep = None
    if len(argv) >= 2 and argv[0] == "--keep":
        keep, argv = argv[1], argv[2:]
    if len(argv) != 1:
        sys.exit(__doc__)
    text = sys.stdin.read() if argv[0] == "-" else argv[0]
    print(json.dumps(run(json.loads(text), keep)))


if __name__ == "__main__":
    main(sys.argv[1:])
