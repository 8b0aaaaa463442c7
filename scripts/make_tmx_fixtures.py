#!/usr/bin/python3
"""Draws the tileset images and writes the TMX maps of the map loader's tests
and examples.

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil) and
the zstd command (Debian package zstd) on the PATH:
    scripts/make_tmx_fixtures.py
Writes test-only files into tests/data/maps/ and the example maps with their
tilesets into bin/data/maps/. Every image and map is generated here; the
compressed layer data is made by Python's zlib and gzip and by the zstd
command, independently of the libraries the loader uses.
"""
import gzip
import os
import random
import sys
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import b64, gids as layer_bytes, write_file, zstd  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TESTS = os.path.join(ROOT, "tests", "data", "maps")
BIN = os.path.join(ROOT, "bin", "data", "maps")

BACKGROUND = (40, 40, 40, 255)


def tile_colour(k):
    """The colour of tile k of the test tilesets; its red value is k (mod 256),
    so a pixel read back tells which tile was drawn."""
    return (k % 256, (k * 37 + 11) % 256, 100 if k % 2 else 220, 255)


def grid_sheet(size, tile, grid, margin=0, spacing=0):
    """A sheet of uniformly coloured tiles on a dark background, tile k in
    column k % cols and row k // cols, placed with the margin and spacing."""
    img = Image.new("RGBA", size, BACKGROUND)
    tw, th = tile
    cols, rows = grid
    for k in range(cols * rows):
        x = margin + (k % cols) * (tw + spacing)
        y = margin + (k // cols) * (th + spacing)
        img.paste(tile_colour(k), (x, y, x + tw, y + th))
    return img


def data_element(gids, form, width):
    """A layer's data element in one of the six forms the map editor writes."""
    if form == "xml":
        tiles = "".join('<tile gid="%d"/>' % g if g else "<tile/>" for g in gids)
        return '<data>%s</data>' % tiles
    if form == "csv":
        rows = [",".join(str(g) for g in gids[r:r + width]) for r in range(0, len(gids), width)]
        return '<data encoding="csv">\n%s\n</data>' % ",\n".join(rows)
    raw = layer_bytes(gids)
    packed = {"base64": raw, "zlib": zlib.compress(raw, 9),
              "gzip": gzip.compress(raw, 9, mtime=0), "zstd": zstd(raw)}[form]
    compression = "" if form == "base64" else ' compression="%s"' % form
    return '<data encoding="base64"%s>\n   %s\n  </data>' % (
        compression, b64(packed))


def layer(data, name="ground"):
    return ' <layer name="%s">\n  %s\n </layer>\n' % (name, data)


def write(folder, name, text):
    write_file(os.path.join(folder, name), text)


def tmx(width, height, tilesets, layers, map_attrs=""):
    """A map document; tilesets and layers are XML fragments."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.0" orientation="orthogonal" width="%d" height="%d"%s>\n'
            '%s%s</map>\n') % (width, height, map_attrs, "".join(tilesets), "".join(layers))


def tileset(tile, image, image_size, extra=""):
    return (' <tileset name="tiles" tilewidth="%d" tileheight="%d"%s>\n'
            '  <image source="%s" width="%d" height="%d"/>\n'
            ' </tileset>\n') % (tile[0], tile[1], extra, image, image_size[0], image_size[1])


def base64_layer(gids, name="ground"):
    return (' <layer name="%s">\n  <data encoding="base64">\n   %s\n  </data>\n </layer>\n'
            % (name, b64(layer_bytes(gids))))


def quads_sheet(size=16):
    """Tiles whose four quadrants have four colours, so that every flip and
    turn of a tile shows: tile 0 red, green / blue, yellow; tile 1 magenta,
    cyan / white, orange (top-left, top-right / bottom-left, bottom-right)."""
    colours = [[(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)],
               [(255, 0, 255), (0, 255, 255), (255, 255, 255), (255, 128, 0)]]
    h = size // 2
    img = Image.new("RGBA", (2 * size, size), BACKGROUND)
    for k, quad in enumerate(colours):
        x = k * size
        for q, colour in enumerate(quad):
            qx, qy = x + (q % 2) * h, (q // 2) * h
            img.paste(colour + (255,), (qx, qy, qx + h, qy + h))
    return img


def flagged(gid, h=False, v=False, d=False):
    return gid | (0x80000000 if h else 0) | (0x40000000 if v else 0) | (0x20000000 if d else 0)


# The map saved in every layer form: empty cells, a gid above 255 (all four
# bytes matter), and flip flags.
FORMS_GIDS = [1, 0, 2, 256,
              flagged(3, h=True), 17, 0, 5,
              200, flagged(9, v=True, d=True), 0, 1]


def issue_maps():
    """Maps of the layer forms, external and several tilesets, flips, layers
    and the map's own grid."""
    os.makedirs(os.path.join(TESTS, "tilesets"), exist_ok=True)
    quads_sheet().save(os.path.join(TESTS, "tilesets", "quads.png"))
    # Two tall tiles of 16 x 32.
    grid_sheet((32, 32), (16, 32), (2, 1)).save(os.path.join(TESTS, "tall16x32.png"))
    # A tile whose left half is the colour key ff00ff and right half green.
    keyed = Image.new("RGBA", (16, 16), (0, 200, 0, 255))
    keyed.paste((255, 0, 255, 255), (0, 0, 8, 16))
    keyed.save(os.path.join(TESTS, "keyed.png"))

    tiles256 = tileset((8, 8), "tiles256.png", (128, 128), ' firstgid="1"')
    for form in ["xml", "csv", "base64", "zlib", "gzip", "zstd"]:
        write(TESTS, "forms_%s.tmx" % form,
              tmx(4, 3, [tiles256], [layer(data_element(FORMS_GIDS, form, 4))],
                  ' tilewidth="8" tileheight="8"'))

    write(os.path.join(TESTS, "tilesets"), "quads.tsx",
          '<?xml version="1.0" encoding="UTF-8"?>\n'
          '<tileset version="1.10" tiledversion="1.10.2" name="quads" tilewidth="16" '
          'tileheight="16" tilecount="2" columns="2">\n'
          ' <image source="quads.png" width="32" height="16"/>\n'
          '</tileset>\n')
    write(os.path.join(TESTS, "tilesets"), "broken.tsx", '<tileset tilewidth="16">\n <image\n')
    write(os.path.join(TESTS, "tilesets"), "notatileset.tsx", '<map width="1" height="1"/>\n')
    write(os.path.join(TESTS, "tilesets"), "itself.tsx",
          '<tileset firstgid="1" source="tilesets/itself.tsx" tilewidth="16" tileheight="16"/>\n')
    write(TESTS, "external.tmx",
          tmx(3, 1, [' <tileset firstgid="1" source="tilesets/quads.tsx"/>\n'],
              [layer(data_element([1, 0, 2], "csv", 3))], ' tilewidth="16" tileheight="16"'))

    # Tile 1 of the quads in all eight flip combinations, in the order
    # none, h, v, hv, d, dh, dv, dhv.
    flips = [flagged(1, h, v, d) for d in (False, True) for h, v in
             ((False, False), (True, False), (False, True), (True, True))]
    quads = tileset((16, 16), "tilesets/quads.png", (32, 16), ' firstgid="1"')
    write(TESTS, "flips.tmx",
          tmx(8, 1, [quads], [layer(data_element(flips, "csv", 8))],
              ' tilewidth="16" tileheight="16"'))

    write(TESTS, "layers3.tmx",
          tmx(3, 1, [tiles256], [layer(data_element([1, 1, 1], "csv", 3), "floor"),
                                 layer(data_element([0, 2, 2], "zlib", 3), "walls"),
                                 layer(data_element([0, 0, 3], "xml", 3), "roof")],
              ' tilewidth="8" tileheight="8"'))

    # Two tilesets of different tile sizes; gid 257 starts the second.
    wide = tileset((32, 16), "wide32x16.png", (64, 32), ' firstgid="257"')
    gids = [0] * 24
    gids[5] = 2               # tiles256 tile 1 at column 5, row 0
    gids[3 * 6 + 0] = 258     # wide tile 1 at column 0, row 3
    gids[2 * 6 + 4] = 250     # tiles256 tile 249 at column 4, row 2
    write(TESTS, "twotilesets.tmx",
          tmx(6, 4, [tiles256, wide], [layer(data_element(gids, "csv", 6))],
              ' tilewidth="8" tileheight="8"'))

    # A 16 x 16 grid with tall tiles and small shifted ones.
    tall = tileset((16, 32), "tall16x32.png", (32, 32), ' firstgid="1"')
    small = (' <tileset firstgid="3" name="small" tilewidth="8" tileheight="8">\n'
             '  <tileoffset x="1" y="-2"/>\n'
             '  <image source="tiles256.png" width="128" height="128"/>\n'
             ' </tileset>\n')
    gids = [0] * 12
    gids[1 * 4 + 1] = 2       # tall tile 1 in column 1, row 1
    gids[2 * 4 + 3] = 7       # small tile 4 in column 3, row 2
    write(TESTS, "grid16.tmx",
          tmx(4, 3, [tall, small], [layer(data_element(gids, "csv", 4))],
              ' tilewidth="16" tileheight="16"'))


def test_maps():
    os.makedirs(TESTS, exist_ok=True)
    # 256 tiles of 8 x 8 in a 16 x 16 grid.
    grid_sheet((128, 128), (8, 8), (16, 16)).save(os.path.join(TESTS, "tiles256.png"))
    # 32 tiles of 32 x 32 with spacing 2 and margin 1: 8 columns, 4 rows.
    grid_sheet((273, 137), (32, 32), (8, 4), margin=1, spacing=2).save(
        os.path.join(TESTS, "spaced273x137.png"))
    # 4 tiles of 32 x 16 in a 2 x 2 grid.
    grid_sheet((64, 32), (32, 16), (2, 2)).save(os.path.join(TESTS, "wide32x16.png"))

    tiles256 = tileset((8, 8), "tiles256.png", (128, 128))
    write(TESTS, "map3x2.tmx",
          tmx(3, 2, [tiles256], [base64_layer([1, 0, 2, 5, 256, 1])]))
    write(TESTS, "spaced.tmx",
          tmx(4, 2, [tileset((32, 32), "spaced273x137.png", (273, 137), ' spacing="2" margin="1"')],
              [base64_layer([1, 2, 8, 0, 9, 32, 0, 0])]))
    write(TESTS, "wide.tmx",
          tmx(3, 2, [tileset((32, 16), "wide32x16.png", (64, 32))],
              [base64_layer([0, 0, 0, 0, 0, 4])]))
    write(TESTS, "twolayers.tmx",
          tmx(3, 2, [tiles256], [base64_layer([1, 2, 3, 4, 5, 6], "under"),
                                 base64_layer([7, 0, 8, 0, 9, 0], "over")]))
    write(TESTS, "extras.tmx",
          tmx(2, 1, [tiles256], [
              ' <properties>\n  <property name="music" value="cave"/>\n </properties>\n',
              base64_layer([3, 4]),
              ' <objectgroup name="things">\n  <object id="1" x="4" y="4"/>\n </objectgroup>\n']))
    write(TESTS, "capitals.tmx",
          '<?xml version="1.0" encoding="UTF-8"?>\n'
          '<Map width="2" height="1">\n'
          ' <Tileset tilewidth="8" tileheight="8">\n'
          '  <Image source="tiles256.png" width="128" height="128"/>\n'
          ' </Tileset>\n'
          ' <Layer name="ground">\n  <Data encoding="base64">%s</Data>\n </Layer>\n'
          '</Map>\n' % b64(layer_bytes([1, 2])))


def speckle(img, box, colours, count, seed):
    """Scatters single pixels of the given colours over a box, the same way
    on every run."""
    rng = random.Random(seed)
    x0, y0, x1, y1 = box
    for _ in range(count):
        x = x0 + int(rng.random() * (x1 - x0))
        y = y0 + int(rng.random() * (y1 - y0))
        img.putpixel((x, y), colours[int(rng.random() * len(colours))])


def island_tiles():
    """An original 256 x 128 tileset of 32 x 32 tiles (8 columns, 4 rows):
    grass, water, sand, stone wall, dirt path, flowers, deep water, rock."""
    from PIL import ImageDraw
    img = Image.new("RGBA", (256, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    fills = [
        ((76, 153, 60), [(60, 130, 48), (96, 176, 72)]),     # 1 grass
        ((52, 110, 200), [(80, 140, 220), (40, 90, 180)]),   # 2 water
        ((222, 200, 130), [(200, 178, 110), (238, 220, 160)]),  # 3 sand
        ((120, 120, 128), [(96, 96, 104), (140, 140, 150)]),  # 4 stone wall
        ((150, 110, 70), [(130, 92, 56), (170, 128, 84)]),   # 5 dirt path
        ((76, 153, 60), [(230, 80, 90), (250, 220, 80), (255, 255, 255)]),  # 6 flowers
        ((30, 70, 150), [(40, 84, 170)]),                    # 7 deep water
        ((100, 96, 90), [(80, 76, 70), (124, 120, 112)]),    # 8 rock
    ]
    for k, (base, spots) in enumerate(fills):
        x, y = (k % 8) * 32, (k // 8) * 32
        draw.rectangle((x, y, x + 31, y + 31), fill=base + (255,))
        speckle(img, (x, y, x + 32, y + 32), [c + (255,) for c in spots], 90, 7 + k)
    # The wall gets mortar lines.
    for row in range(4):
        draw.line((96, row * 8, 127, row * 8), fill=(80, 80, 86, 255))
        offset = 0 if row % 2 else 8
        for col in range(offset, 32, 16):
            draw.line((96 + col, row * 8, 96 + col, row * 8 + 7), fill=(80, 80, 86, 255))
    # Second row: shores of sand against water, one per side.
    for k, side in enumerate(["top", "bottom", "left", "right"]):
        x, y = k * 32, 32
        draw.rectangle((x, y, x + 31, y + 31), fill=(52, 110, 200, 255))
        box = {"top": (x, y, x + 31, y + 9), "bottom": (x, y + 22, x + 31, y + 31),
               "left": (x, y, x + 9, y + 31), "right": (x + 22, y, x + 31, y + 31)}[side]
        draw.rectangle(box, fill=(222, 200, 130, 255))
    # Third row: a tree top and trunk, a bush, a chest (drawn over other tiles).
    draw.ellipse((2, 66, 29, 95), fill=(40, 110, 40, 255), outline=(20, 70, 20, 255))
    draw.rectangle((12, 96, 19, 127), fill=(110, 70, 40, 255))
    draw.ellipse((36, 74, 59, 93), fill=(50, 130, 50, 255), outline=(25, 80, 25, 255))
    draw.rectangle((68, 76, 91, 93), fill=(150, 100, 40, 255), outline=(90, 60, 20, 255))
    draw.line((68, 82, 91, 82), fill=(90, 60, 20, 255))
    return img


def island_map():
    """A 32 x 24 island of 32-pixel tiles: a 1024 x 768 window, as the demo's."""
    w, h = 32, 24
    gids = []
    for r in range(h):
        for c in range(w):
            dx, dy = (c - 15.5) / 12.0, (r - 11.5) / 9.0
            d = dx * dx + dy * dy
            if d > 1.25:
                gid = 7          # deep water
            elif d > 1.0:
                gid = 2          # water
            elif d > 0.8:
                gid = 3          # sand
            elif 10 <= c <= 13 and 6 <= r <= 9:
                gid = 4          # a stone hut
            elif r == 12 and 6 <= c <= 26:
                gid = 5          # a path across
            elif (c * 7 + r * 3) % 11 == 0:
                gid = 6          # flowers
            elif (c * 5 + r * 9) % 23 == 0:
                gid = 8          # rocks
            else:
                gid = 1          # grass
            gids.append(gid)
    return tmx(w, h, [tileset((32, 32), "island.png", (256, 128))],
               [base64_layer(gids)], ' tilewidth="32" tileheight="32"')


def example_maps():
    os.makedirs(BIN, exist_ok=True)
    island_tiles().save(os.path.join(BIN, "island.png"))
    write(BIN, "island.tmx", island_map())


def main():
    test_maps()
    issue_maps()
    example_maps()


if __name__ == "__main__":
    main()
