#!/usr/bin/python3
"""Draws the tile sheets and pictures and writes the TMX maps of the map
drawing tests (tests/test_TMXRenderer.cpp) and of the agreement check with
the editor's renderer (tests/render_agreement.cmake).

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil):
    scripts/make_render_fixtures.py
Writes into tests/data/render/: editor/ holds the pictures and the maps the
editor's renderer draws as the loader must (the agreement check's material:
every feature in every orientation), game/ the maps where the loader keeps a
rule of its own (an animation frame naming a missing tile shows the first
frame that names one, where the editor paints a red square). Every tile is one flat colour,
tile_colour(k) for the k-th colour of the folder (the red value tells which
tile a pixel came from), so the tests compute what a pixel must show from
the map alone; the colours of each sheet start where the previous sheet's
end, so no two sheets share a colour.
"""
import json
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_model_fixtures import HEADER, VERSIONS, block, chunked_layer, tile_layer  # noqa: E402
from make_tmx_fixtures import quads_sheet, tile_colour, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "render", "editor")
GAME = os.path.join(ROOT, "tests", "data", "render", "game")
# Maps only the gl3 and gl1 sinks are compared on, byte for byte: SDL2's
# software renderer samples flipped tiles otherwise.
SPRITES = os.path.join(ROOT, "tests", "data", "render", "sprites")
NEWER = os.path.join(ROOT, "tests", "data", "render", "newer")

# First colour number of each sheet (tile k of a sheet has colour
# tile_colour(first + k)); the tests hold the same numbers.
TILES16_FIRST = 0      # 32 tiles of 16 x 16 (8 columns, 4 rows)
BIG32_FIRST = 40       # 4 tiles of 32 x 32 (2 columns, 2 rows)
WIDE32_FIRST = 50      # 16 tiles of 32 x 16 (4 columns, 4 rows)
SMALL8_FIRST = 70      # 16 tiles of 8 x 8 (4 columns, 4 rows)
PICTURE_FIRST = 90     # the image layers' picture: 4 quarters of 12 x 8
TALL_FIRST = 95        # the image-collection tile of 16 x 32
WIDE_IMAGE_FIRST = 96  # the image-collection tile of 32 x 16
SEETHROUGH_FIRST = 100  # 4 tiles of 16 x 16, each with a see-through corner pixel
QUADRANTS_FIRST = 110  # newer/quadrants.png: 32 x 32, quarters TL, TR, BL, BR
STRIP_FIRST = 114      # newer/strip.png: 2 tiles of 16 x 8 side by side

TILES16 = ' <tileset firstgid="%d" name="tiles16" tilewidth="16" tileheight="16" ' \
          'tilecount="32" columns="8"%s>\n%s  <image source="tiles16.png" width="128" ' \
          'height="64"/>\n%s </tileset>\n'


def painted_sheet(tile, grid, first):
    """A sheet of flat tiles without margin or spacing, tile k (row by row)
    painted tile_colour(first + k)."""
    tw, th = tile
    cols, rows = grid
    img = Image.new("RGBA", (tw * cols, th * rows))
    for k in range(cols * rows):
        x, y = (k % cols) * tw, (k // cols) * th
        img.paste(tile_colour(first + k), (x, y, x + tw, y + th))
    return img


def images():
    painted_sheet((16, 16), (8, 4), TILES16_FIRST).save(os.path.join(OUT, "tiles16.png"))
    painted_sheet((32, 32), (2, 2), BIG32_FIRST).save(os.path.join(OUT, "big32.png"))
    painted_sheet((32, 16), (4, 4), WIDE32_FIRST).save(os.path.join(OUT, "wide32.png"))
    painted_sheet((8, 8), (4, 4), SMALL8_FIRST).save(os.path.join(OUT, "small8.png"))
    # The picture: quarters top-left, top-right, bottom-left, bottom-right.
    painted_sheet((12, 8), (2, 2), PICTURE_FIRST).save(os.path.join(OUT, "picture.png"))
    painted_sheet((16, 32), (1, 1), TALL_FIRST).save(os.path.join(OUT, "tall.png"))
    painted_sheet((32, 16), (1, 1), WIDE_IMAGE_FIRST).save(os.path.join(OUT, "wide.png"))
    quads_sheet().save(os.path.join(OUT, "quads.png"))
    seethrough_sheet().save(os.path.join(OUT, "seethrough16.png"))


def seethrough_sheet():
    """Four flat tiles whose bottom-right pixel is transparent. The editor
    keeps a tile picture without such a pixel in a form that has no alpha,
    and draws a tint's alpha on it in a way of its own (it overwrites what
    lies below); tiles of real tilesets almost always have one, so the tint
    fixtures use these."""
    img = painted_sheet((16, 16), (4, 1), SEETHROUGH_FIRST)
    for k in range(4):
        img.putpixel((k * 16 + 15, 15), (0, 0, 0, 0))
    return img


def tmx(attrs, body, size, tile, orientation="orthogonal"):
    """A map document of the editor's version."""
    return (HEADER + '<map %s orientation="%s" width="%d" height="%d" tilewidth="%d" '
            'tileheight="%d"%s>\n%s</map>\n') % (
                VERSIONS, orientation, size[0], size[1], tile[0], tile[1], attrs, body)


def tiles16(firstgid=1, attrs="", inner="", tiles=""):
    return TILES16 % (firstgid, attrs, inner, tiles)


def sheet_tileset(firstgid, name, image, tile, grid):
    return (' <tileset firstgid="%d" name="%s" tilewidth="%d" tileheight="%d" tilecount="%d" '
            'columns="%d">\n  <image source="%s" width="%d" height="%d"/>\n </tileset>\n') % (
                firstgid, name, tile[0], tile[1], grid[0] * grid[1], grid[0], image,
                tile[0] * grid[0], tile[1] * grid[1])


def cells(width, height, placed, fill=0):
    """width x height gids, all `fill` but the {(col, row): gid} given."""
    gids = [fill] * (width * height)
    for (col, row), gid in placed.items():
        gids[row * width + col] = gid
    return gids


def layer(name, gids, width, attrs=""):
    return tile_layer(' name="%s"%s' % (name, attrs), gids, width)


def picture_layer(name, attrs=""):
    return (' <imagelayer name="%s"%s>\n  <image source="picture.png" width="24" height="16"/>\n'
            ' </imagelayer>\n') % (name, attrs)


def tile_object(gid, x, y, w, h, attrs=""):
    return '  <object gid="%d" x="%g" y="%g" width="%g" height="%g"%s/>\n' % (
        gid, x, y, w, h, attrs)


# ---- Layer attributes and groups -------------------------------------------------

# One tile per feature, each in its own cell of row 1 over a floor of tile 0.
LAYER_CASES = [  # name, column, gid, attributes
    ("plain", 0, 3, ""),
    ("hidden", 1, 4, ' visible="0"'),
    ("faded", 2, 5, ' opacity="0.5"'),
    ("tinted", 3, 6, ' tintcolor="#ff8040"'),
    ("shifted", 4, 7, ' offsetx="5" offsety="-3"'),
]


def layers_map():
    w, h = 8, 4
    body = tiles16() + layer("floor", cells(w, h, {}, fill=1), w)
    for name, col, gid, attrs in LAYER_CASES:
        body += layer(name, cells(w, h, {(col, 1): gid}), w, attrs)
    body += ('<group name="outer" offsetx="2" offsety="2" opacity="0.5" tintcolor="#80ffff">\n'
             '<group name="inner" offsetx="3" offsety="1" tintcolor="#ffff8080">\n'
             + layer("nested", cells(w, h, {(5, 1): 8}), w) +
             '</group>\n</group>\n'
             '<group name="closed" visible="0">\n'
             + layer("insideclosed", cells(w, h, {(6, 1): 9}), w) +
             '</group>\n')
    write(OUT, "layers.tmx", tmx("", body, (w, h), (16, 16)))


def groups_map():
    """Layers of every kind inside groups two deep, overlapping so that their
    order shows: groups that move, fade, tint and scroll their layers, a
    hidden group, and a name used twice (roof, inside inner and inside top).
    The tests of drawing the layers between two names draw it."""
    w, h = 6, 4
    inner = ('<group name="inner" offsetx="3" offsety="1" opacity="0.8" tintcolor="#ffff8080" '
             'parallaxx="0.5">\n'
             + layer("roof", cells(w, h, {(1, 0): 5, (2, 0): 5, (2, 1): 6}), w, ' opacity="0.6"')
             + '<objectgroup name="props">\n' + tile_object(7, 20, 40, 16, 16) + '</objectgroup>\n'
             + picture_layer("sign", ' offsetx="30" offsety="4"')
             + '<group name="shut" visible="0">\n' + layer("secret", cells(w, h, {(3, 2): 8}), w)
             + '</group>\n'
             + layer("chimney", cells(w, h, {(2, 0): 9, (3, 2): 9}), w)
             + '</group>\n')
    outer = ('<group name="outer" offsetx="2" offsety="2" opacity="0.75" tintcolor="#c0ffc0" '
             'parallaxx="0.5" parallaxy="0.75">\n'
             + layer("walls", cells(w, h, {(0, 0): 3, (1, 0): 3, (2, 1): 4, (3, 1): 4}), w)
             + inner
             + layer("trim", cells(w, h, {(0, 1): 10, (1, 1): 10, (2, 2): 10}), w)
             + '</group>\n')
    top = ('<group name="top" offsetx="-2" offsety="1">\n'
           + layer("roof", cells(w, h, {(4, 3): 12, (1, 1): 12}), w)
           + layer("haze", cells(w, h, {(0, 2): 13, (1, 2): 13, (2, 2): 13}), w, ' opacity="0.4"')
           + '</group>\n')
    body = (tiles16() + layer("floor", cells(w, h, {}, fill=1), w) + outer
            + layer("sky", cells(w, h, {(4, 0): 11, (5, 0): 11, (2, 1): 11}), w, ' opacity="0.5"')
            + top)
    write(OUT, "groups.tmx", tmx("", body, (w, h), (16, 16)))


# ---- Tints with alpha, in every nesting --------------------------------------------

# Each case is one column of tints.tmx: a tile of seethrough16.png over a
# floor of tile 0, inside groups with these (tint, opacity) pairs, outermost
# first, the tile layer's own last; None is no tint. The tests hold the same
# table.
TINT_CASES = [
    [("#c8ff0000", 1)],
    [("#c8ff8040", 0.5)],
    [("#c8ff0000", 1), (None, 1)],
    [("#96ffff00", 1), ("#5580ff80", 1)],
    [("#55ffffff", 1), ("#96ff8080", 1), ("#c8ffff00", 1)],
    [("#55ffffff", 0.7), ("#96ff8080", 1), ("#c8ffff00", 0.8)],
    [(None, 0.6), ("#c88080ff", 1)],
    [("#80ff00ff", 1), ("#40ff00", 1)],
    [("#ffff80", 1), ("#b4ffffff", 0.9)],
    [("#00000000", 1), (None, 1)],
]


def look_attrs(tint, opacity):
    attrs = ' tintcolor="%s"' % tint if tint else ""
    return attrs + (' opacity="%g"' % opacity if opacity != 1 else "")


def tints_map():
    w = len(TINT_CASES)
    seethrough = sheet_tileset(33, "seethrough", "seethrough16.png", (16, 16), (4, 1))
    body = tiles16() + seethrough + layer("floor", cells(w, 1, {}, fill=1), w)
    for col, nesting in enumerate(TINT_CASES):
        *groups, (tint, opacity) = nesting
        inner = layer("case%d" % col, cells(w, 1, {(col, 0): 33 + col % 4}), w,
                      look_attrs(tint, opacity))
        for depth, (gtint, gopacity) in reversed(list(enumerate(groups))):
            inner = '<group name="case%d_%d"%s>\n%s</group>\n' % (
                col, depth, look_attrs(gtint, gopacity), inner)
        body += inner
    write(OUT, "tints.tmx", tmx("", body, (w, 1), (16, 16)))


# ---- Image layers ------------------------------------------------------------------

def image_layer_maps():
    w, h = 4, 2
    floor = tiles16() + layer("floor", cells(w, h, {}, fill=1), w)
    write(OUT, "imagelayers.tmx", tmx("", floor + picture_layer("plain", ' offsetx="4" offsety="4"')
                                      + picture_layer("look", ' offsetx="36" offsety="4" '
                                                      'opacity="0.5" tintcolor="#ff8080"'),
                                      (w, h), (16, 16)))
    for name, attrs in [("x", ' repeatx="1"'), ("y", ' repeaty="1"'),
                        ("xy", ' repeatx="1" repeaty="1"')]:
        write(OUT, "imagerepeat_%s.tmx" % name,
              tmx("", floor + picture_layer("picture", ' offsetx="5" offsety="3"' + attrs),
                  (w, h), (16, 16)))


# Parallax: the picture layers a view moves (the editor's exported picture,
# which this map's agreement check compares, has no view and no parallax),
# and tile objects whose corners fall on half pixels. The tests work out
# where a view puts each from these numbers.
PARALLAX_ORIGIN = (40, 30)


def parallax_map():
    w, h = 8, 6
    far = picture_layer("far", ' offsetx="20" offsety="-8" parallaxx="0.5" parallaxy="1.25"')
    sky = picture_layer("sky", ' offsetx="3" offsety="5" parallaxy="0.75" repeatx="1" repeaty="1"')
    things = ('<objectgroup name="things">\n' + tile_object(3, 10.5, 30.5, 16, 16)
              + tile_object(4, 60.5, 80.5, 16, 16) + tile_object(5, 100.25, 60.75, 16, 16)
              + '</objectgroup>\n')
    back = '<group name="back" parallaxx="0.5">\n' + sky + '</group>\n'
    body = tiles16() + back + layer("floor", cells(w, h, {}, fill=1), w) + far + things
    write(OUT, "parallax.tmx", tmx(' parallaxoriginx="%d" parallaxoriginy="%d"' % PARALLAX_ORIGIN,
                                   body, (w, h), (16, 16)))


# ---- Tile objects ------------------------------------------------------------------

QUADS_GID = 33          # the quads' first tile
TOPLEFT_FIRSTGID = 35   # tiles16 again, aligned top-left
CENTER_FIRSTGID = 67    # tiles16 again, aligned at the centre


def objects_map():
    w, h = 8, 6
    quads = (' <tileset firstgid="%d" name="quads" tilewidth="16" tileheight="16" tilecount="2" '
             'columns="2">\n  <image source="quads.png" width="32" height="16"/>\n </tileset>\n'
             % QUADS_GID)
    tilesets = (tiles16() + quads + tiles16(TOPLEFT_FIRSTGID, ' objectalignment="topleft"')
                + tiles16(CENTER_FIRSTGID, ' objectalignment="center"'))
    things = ('<objectgroup name="things">\n'
              + tile_object(2, 16, 32, 16, 16)                       # plain
              + tile_object(3, 48, 32, 32, 8)                        # stretched
              + tile_object(4, 96, 32, 16, 16, ' rotation="90"')     # turned
              + tile_object(QUADS_GID | 0x80000000, 16, 64, 16, 16)  # flipped
              + tile_object(5, 48, 64, 16, 16, ' visible="0"')       # hidden
              + '  <object x="64" y="48" width="16" height="16"/>\n'
              '  <object x="96" y="48" width="32" height="16"><text>hello</text></object>\n'
              + tile_object(TOPLEFT_FIRSTGID + 5, 0, 64, 16, 16)
              + tile_object(CENTER_FIRSTGID + 6, 56, 88, 16, 16)
              + '</objectgroup>\n')
    # The first object lies lower; sorted by y it is drawn last.
    topdown = ('<objectgroup name="topdown">\n' + tile_object(10, 80, 88, 16, 16)
               + tile_object(11, 88, 80, 16, 16) + '</objectgroup>\n')
    index = ('<objectgroup name="index" draworder="index">\n' + tile_object(12, 16, 96, 16, 16)
             + tile_object(13, 24, 88, 16, 16) + '</objectgroup>\n')
    write(OUT, "objects.tmx", tmx("", tilesets + things + topdown + index, (w, h), (16, 16)))


def isometric_objects_map():
    body = (tiles16() + '<objectgroup name="things">\n' + tile_object(2, 16, 16, 16, 16)
            + tile_object(3, 48, 16, 16, 16) + '</objectgroup>\n')
    write(OUT, "objects_isometric.tmx", tmx("", body, (4, 4), (32, 16), "isometric"))


# ---- Background, animations, image collections, render orders, chunks ---------------

def background_map():
    body = tiles16() + layer("ground", cells(2, 2, {(0, 0): 2}), 2)
    write(OUT, "background.tmx", tmx(' backgroundcolor="#3366cc"', body, (2, 2), (16, 16)))


def animation(frames):
    return "".join('    <frame tileid="%d" duration="%d"/>\n' % f for f in frames)


def animated_tiles(animations):
    return "".join('  <tile id="%d">\n   <animation>\n%s   </animation>\n  </tile>\n'
                   % (tile, animation(frames)) for tile, frames in sorted(animations.items()))


def animation_maps():
    # Tile 0 runs 1 (100 ms), 2 (200 ms); tile 3 runs 4 (50 ms), 5 (0 ms: it
    # stays), 6.
    body = (tiles16(tiles=animated_tiles({0: [(1, 100), (2, 200)],
                                          3: [(4, 50), (5, 0), (6, 50)]}))
            + layer("ground", [1, 4], 2))
    write(OUT, "animation.tmx", tmx("", body, (2, 1), (16, 16)))
    # Tile 7 starts with a tile the tileset lacks, then runs 8 and 9.
    body = (TILES16 % (1, "", "", animated_tiles({7: [(99, 100), (8, 100), (9, 100)]}))
            ).replace('source="tiles16.png"', 'source="../editor/tiles16.png"')
    write(GAME, "missing_frame.tmx", tmx("", body + layer("ground", [8], 1), (1, 1), (16, 16)))


def collection_map():
    def collection(firstgid, name, inner):
        return (' <tileset firstgid="%d" name="%s" tilewidth="32" tileheight="32" tilecount="2" '
                'columns="0">\n%s'
                '  <grid orientation="orthogonal" width="1" height="1"/>\n'
                '  <tile id="0">\n   <image source="tall.png" width="16" height="32"/>\n  </tile>\n'
                '  <tile id="5">\n   <image source="wide.png" width="32" height="16"/>\n  </tile>\n'
                ' </tileset>\n') % (firstgid, name, inner)
    body = (collection(1, "plain", "") + collection(7, "offset", '  <tileoffset x="3" y="-2"/>\n')
            + layer("ground", cells(6, 3, {(0, 2): 1, (2, 1): 6, (4, 2): 7}), 6))
    write(OUT, "collection.tmx", tmx("", body, (6, 3), (16, 16)))


RENDER_ORDERS = ["right-down", "right-up", "left-down", "left-up"]


def render_order_maps():
    body = (sheet_tileset(1, "big", "big32.png", (32, 32), (2, 2))
            + layer("ground", [1, 2, 3, 4], 2))
    for order in RENDER_ORDERS:
        write(OUT, "renderorder_%s.tmx" % order,
              tmx(' renderorder="%s"' % order, body, (2, 2), (16, 16)))


def infinite_map():
    ground = chunked_layer(' name="ground"', [
        (-16, -16, block({(15, 15): 2, (10, 3): 3})),
        (0, 0, block({(0, 0): 4, (5, 7): 5})),
    ], "csv")
    body = sheet_tileset(1, "small", "small8.png", (8, 8), (4, 4)) + ground
    write(OUT, "infinite.tmx", tmx(' infinite="1"', body, (16, 16), (8, 8)))


# ---- Every feature in every orientation -----------------------------------------------

ORIENTATIONS = [  # file name, orientation, extra map attributes
    ("isometric", "isometric", ""),
    ("staggered_x_odd", "staggered", ' staggeraxis="x" staggerindex="odd"'),
    ("staggered_x_even", "staggered", ' staggeraxis="x" staggerindex="even"'),
    ("staggered_y_odd", "staggered", ' staggeraxis="y" staggerindex="odd"'),
    ("staggered_y_even", "staggered", ' staggeraxis="y" staggerindex="even"'),
    ("hexagonal_x_odd", "hexagonal", ' staggeraxis="x" staggerindex="odd" hexsidelength="8"'),
    ("hexagonal_y_even", "hexagonal", ' staggeraxis="y" staggerindex="even" hexsidelength="8"'),
    ("orthogonal", "orthogonal", ""),
]
FEATURES_SIZE = (4, 4)


def features_map(orientation, attrs):
    """A 4 x 4 map of 32 x 16 cells with a flat ground of every wide tile, a
    layer of tall tiles with an offset and an opacity, a tinted group, an
    animated tile, an image layer and tile objects."""
    w, h = FEATURES_SIZE
    wide_first, big_first, small_first = 1, 17, 21
    wide = sheet_tileset(wide_first, "wide", "wide32.png", (32, 16), (4, 4))
    wide = wide.replace(' </tileset>\n', '  <tile id="15">\n   <animation>\n%s   </animation>\n'
                        '  </tile>\n </tileset>\n' % animation([(0, 100), (1, 100)]))
    tilesets = (wide + sheet_tileset(big_first, "big", "big32.png", (32, 32), (2, 2))
                + sheet_tileset(small_first, "small", "small8.png", (8, 8), (4, 4)))
    ground = layer("ground", [wide_first + k for k in range(w * h)], w)
    tall = layer("tall", cells(w, h, {(1, 1): big_first, (2, 2): big_first + 3}), w,
                 ' offsetx="4" offsety="-6" opacity="0.75"')
    group = ('<group name="tinted" tintcolor="#ffa0ff">\n'
             + layer("flags", cells(w, h, {(0, 3): small_first + 2 | 0x80000000,
                                           (3, 0): small_first + 5 | 0x20000000}), w)
             + '</group>\n')
    objects = ('<objectgroup name="things">\n' + tile_object(small_first + 7, 20, 24, 16, 16)
               + tile_object(big_first + 1, 40, 30, 32, 32, ' rotation="30"') + '</objectgroup>\n')
    picture = picture_layer("picture", ' offsetx="7" offsety="9" opacity="0.5"')
    body = tilesets + ground + tall + group + objects + picture
    return tmx(attrs, body, (w, h), (32, 16), orientation)


def orientation_maps():
    for name, orientation, attrs in ORIENTATIONS:
        write(OUT, "features_%s.tmx" % name, features_map(orientation, attrs))


# ---- Editors 1.9+: sub-rectangles, render sizes and fill modes ------------------------

def newer_tileset(firstgid, name, attrs):
    """A collection of one 32 x 32 picture shown three ways: tile 0 its
    top-right quarter, tile 1 its bottom half, tile 2 whole."""
    return (' <tileset firstgid="%d" name="%s" tilewidth="32" tileheight="32" tilecount="3" '
            'columns="0"%s>\n'
            '  <tile id="0" x="16" y="0" width="16" height="16">\n'
            '   <image source="quadrants.png" width="32" height="32"/>\n  </tile>\n'
            '  <tile id="1" x="0" y="16" width="32" height="16">\n'
            '   <image source="quadrants.png" width="32" height="32"/>\n  </tile>\n'
            '  <tile id="2">\n   <image source="quadrants.png" width="32" height="32"/>\n  </tile>\n'
            ' </tileset>\n') % (firstgid, name, attrs)


def strip_tileset(firstgid, name, attrs):
    return (' <tileset firstgid="%d" name="%s" tilewidth="16" tileheight="8" tilecount="2" '
            'columns="2"%s>\n  <image source="strip.png" width="32" height="8"/>\n'
            ' </tileset>\n') % (firstgid, name, attrs)


def newer_maps():
    """render/newer/sizes.tmx, cells of 32 x 32, drawn as editors 1.9+ draw it
    (the 1.8.2 renderer knows none of it; the tests hold each pixel): row 0
    the collection at the tiles' own sizes, row 1 at the grid's size
    stretched, row 2 at the grid's size fitted and centred; column 2 of rows
    1 and 2 a 16 x 8 sheet tile the same two ways."""
    painted_sheet((16, 16), (2, 2), QUADRANTS_FIRST).save(os.path.join(NEWER, "quadrants.png"))
    painted_sheet((16, 8), (2, 1), STRIP_FIRST).save(os.path.join(NEWER, "strip.png"))
    grid = ' tilerendersize="grid"'
    own = newer_tileset(1, "own", ' class="Rocks" backgroundcolor="#80ff0000"').replace(
        '  <tile id="0"', '  <transformations hflip="1" vflip="0" rotate="1" '
        'preferuntransformed="1"/>\n  <tile id="0" type="corner"', 1)
    body = (own
            + newer_tileset(4, "stretched", grid + ' fillmode="stretch"')
            + newer_tileset(7, "fitted", grid + ' fillmode="preserve-aspect-fit"')
            + strip_tileset(10, "strip_stretched", grid)
            + strip_tileset(12, "strip_fitted", grid + ' fillmode="preserve-aspect-fit"')
            + layer("ground", [1, 2, 3, 0,
                               4, 5, 10, 0,
                               7, 8, 12, 0], 4))
    write(NEWER, "sizes.tmx", tmx(' class="Level"', body, (4, 3), (32, 32)))
    write(NEWER, "sizes.tmj", json.dumps(newer_json(), indent=1, sort_keys=True) + "\n")
    newer_objects_map()


def parts_tileset(firstgid):
    """Two parts of quadrants.png (32 x 32): its top-right quarter and its
    bottom half."""
    return (' <tileset firstgid="%d" name="parts" tilewidth="32" tileheight="16" tilecount="2" '
            'columns="0">\n'
            '  <tile id="0" x="16" y="0" width="16" height="16">\n'
            '   <image source="quadrants.png" width="32" height="32"/>\n  </tile>\n'
            '  <tile id="1" x="0" y="16" width="32" height="16">\n'
            '   <image source="quadrants.png" width="32" height="32"/>\n  </tile>\n'
            ' </tileset>\n') % firstgid


def newer_objects_map():
    """render/newer/objects.tmx, tile objects of tilesets with fill modes,
    drawn at the objects' sizes (the render size "grid" is for tile layers
    only): a fitted bottom half (32 x 16) in 64 x 64 at (0, 0..64) is 64 x 32
    at y 16..48; stretched at (64, 0..64) it fills the box; the fitted
    quarter (16 x 16) in 64 x 32 at (128, 0..32) is 32 x 32 at x 144..176;
    the fitted half flipped left to right at (192, 0..64) shows its right
    quarter on the left; the fitted strip tile (16 x 8) in 16 x 32 at
    (0, 64..96) keeps its size, at y 76..84. The tileset "parts", unused,
    declares the size editors 1.9+ write for a collection whose tiles show
    parts of a larger picture: the largest part's, 32 x 16."""
    grid = ' tilerendersize="grid"'
    fit = grid + ' fillmode="preserve-aspect-fit"'
    flipped = 0x80000000
    objects = ('<objectgroup name="things">\n'
               + tile_object(2, 0, 64, 64, 64)
               + tile_object(5, 64, 64, 64, 64)
               + tile_object(1, 128, 32, 64, 32)
               + tile_object(2 | flipped, 192, 64, 64, 64)
               + tile_object(7, 0, 96, 16, 32)
               + '</objectgroup>\n')
    body = (newer_tileset(1, "fitted", fit) + newer_tileset(4, "stretched", grid)
            + strip_tileset(7, "strip_fitted", fit) + parts_tileset(9) + objects)
    write(NEWER, "objects.tmx", tmx("", body, (8, 3), (32, 32)))


def newer_json():
    """sizes.tmx as editors 1.9+ write it in JSON."""
    def collection(firstgid, name, **attrs):
        picture = {"image": "quadrants.png", "imagewidth": 32, "imageheight": 32}
        tiles = [dict(picture, id=0, x=16, y=0, width=16, height=16),
                 dict(picture, id=1, x=0, y=16, width=32, height=16), dict(picture, id=2)]
        tileset = {"firstgid": firstgid, "name": name, "tilewidth": 32, "tileheight": 32,
                   "tilecount": 3, "columns": 0, "margin": 0, "spacing": 0, "tiles": tiles}
        tileset.update(attrs)
        return tileset

    def strip(firstgid, name, **attrs):
        tileset = {"firstgid": firstgid, "name": name, "tilewidth": 16, "tileheight": 8,
                   "tilecount": 2, "columns": 2, "margin": 0, "spacing": 0,
                   "image": "strip.png", "imagewidth": 32, "imageheight": 8}
        tileset.update(attrs)
        return tileset
    own = collection(1, "own", backgroundcolor="#80ff0000",
                     transformations={"hflip": True, "vflip": False, "rotate": True,
                                      "preferuntransformed": True}, **{"class": "Rocks"})
    own["tiles"][0]["type"] = "corner"
    tilesets = [own,
                collection(4, "stretched", tilerendersize="grid", fillmode="stretch"),
                collection(7, "fitted", tilerendersize="grid", fillmode="preserve-aspect-fit"),
                strip(10, "strip_stretched", tilerendersize="grid"),
                strip(12, "strip_fitted", tilerendersize="grid", fillmode="preserve-aspect-fit")]
    ground = {"type": "tilelayer", "name": "ground", "width": 4, "height": 3, "x": 0, "y": 0,
              "opacity": 1, "visible": True, "data": [1, 2, 3, 0, 4, 5, 10, 0, 7, 8, 12, 0]}
    return {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "class": "Level",
            "orientation": "orthogonal", "renderorder": "right-down", "width": 4, "height": 3,
            "tilewidth": 32, "tileheight": 32, "infinite": False, "layers": [ground],
            "tilesets": tilesets}


# ---- Tiles cut by a view's edges, flipped every way -----------------------------------

def ramp_sheet(tile, grid, alpha_ramp=()):
    """A sheet whose every pixel of a tile differs (red across, green down,
    blue by tile), so that a texel out of place or a flip done wrong shows;
    the tiles numbered in alpha_ramp fade from opaque at the left."""
    tw, th = tile
    cols, rows = grid
    img = Image.new("RGBA", (tw * cols, th * rows))
    for k in range(cols * rows):
        for y in range(th):
            for x in range(tw):
                alpha = 255 - (x * 127) // tw if k in alpha_ramp else 255
                colour = ((x * 255) // tw, (y * 255) // th, 40 + 25 * k, alpha)
                img.putpixel(((k % cols) * tw + x, (k // cols) * th + y), colour)
    return img


FLIP_BITS = [0, 0x80000000, 0x40000000, 0x20000000, 0xC0000000, 0xA0000000, 0x60000000,
             0xE0000000]


def sprite_edges_map():
    """render/sprites/sprite_edges.tmx: 10 x 8 cells of 32 x 16. A ground of
    32 x 16 tiles (a diagonal flip stands them 16 x 32, over the cell above)
    in all eight flips; 16 x 16 tiles moved by whole pixels, translucent; the
    same moved by a quarter of a pixel (pixel centres clear of texel
    edges, where the two sinks may round apart); and some in a tinted group.
    Over them, layers whose tiles lie on one lattice (a sink may draw those
    as a grid): 16 x 16 tiles in every cell, in all eight flips (every other
    column of the lattice empty, as the tiles are half a cell wide), and
    32 x 16 tiles flipped every way but diagonally, from one sheet in the
    top half and another in the bottom half."""
    ramp_sheet((32, 16), (4, 2), alpha_ramp=(3,)).save(os.path.join(SPRITES, "ramps32x16.png"))
    ramp_sheet((16, 16), (4, 2)).save(os.path.join(SPRITES, "ramps16.png"))
    ramp_sheet((32, 16), (4, 2), alpha_ramp=(0, 5)).save(os.path.join(SPRITES, "ramps32x16b.png"))
    w, h = 10, 8
    wide_first, small_first, other_first = 1, 9, 17
    body = (sheet_tileset(wide_first, "wide", "ramps32x16.png", (32, 16), (4, 2))
            + sheet_tileset(small_first, "small", "ramps16.png", (16, 16), (4, 2))
            + sheet_tileset(other_first, "other", "ramps32x16b.png", (32, 16), (4, 2)))
    ground = [(wide_first + (col + row) % 8) | FLIP_BITS[(3 * col + row) % 8]
              for row in range(h) for col in range(w)]
    small = cells(w, h, {(col, row): (small_first + (col * row) % 8) | FLIP_BITS[(col + 2 * row) % 8]
                         for row in range(h) for col in range(w) if (col + row) % 2 == 0})
    drifting = cells(w, h, {(col, row): small_first + col % 8
                            for row in range(h) for col in range(w) if (col + row) % 3 == 0})
    tinted = cells(w, h, {(col, 7 - col % 8): (small_first + 5) | FLIP_BITS[col % 8]
                          for col in range(w)})
    dense = [(small_first + (col + 3 * row) % 8) | FLIP_BITS[(col + 3 * row) % 8]
             for row in range(h) for col in range(w)]
    upright_flips = (0, 0x80000000, 0x40000000, 0xC0000000)
    halves = [((wide_first if row < h // 2 else other_first) + (col * 3 + row) % 8)
              | upright_flips[(col + row) % 4] for row in range(h) for col in range(w)]
    body += (layer("ground", ground, w)
             + layer("small", small, w, ' offsetx="5" offsety="-3" opacity="0.6"')
             + layer("drifting", drifting, w, ' offsetx="2.25" offsety="1"')
             + '<group name="tinted" tintcolor="#ff80c0">\n' + layer("marks", tinted, w)
             + '</group>\n'
             + layer("dense", dense, w, ' offsetx="-4" offsety="2" opacity="0.7"')
             + layer("halves", halves, w, ' offsetx="7" opacity="0.5"'))
    write(SPRITES, "sprite_edges.tmx", tmx("", body, (w, h), (32, 16)))


def main():
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(NEWER, exist_ok=True)
    os.makedirs(GAME, exist_ok=True)
    os.makedirs(SPRITES, exist_ok=True)
    images()
    layers_map()
    groups_map()
    tints_map()
    image_layer_maps()
    parallax_map()
    objects_map()
    isometric_objects_map()
    background_map()
    animation_maps()
    collection_map()
    render_order_maps()
    infinite_map()
    orientation_maps()
    newer_maps()
    sprite_edges_map()


if __name__ == "__main__":
    main()
