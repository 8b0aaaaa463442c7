#!/usr/bin/python3
"""Draws the showcase's art and level into bin/data/img/ and bin/data/maps/.

Run with Debian's interpreter (/usr/bin/python3, which has python3-pil):
    scripts/make_showcase_art.py

Everything is drawn here from code, as pixel art with hard edges: each pixel
is fully opaque or fully transparent, so the showcase shows the colours below
exactly and the end-to-end test can check them on a screenshot (it imports
this module for the colours and the level).

Files written:
  img/showcase_sprites.png   128 x 128, 4 x 4 frames of 32 x 32: row 0 the
                             player walking, row 1 the player hit, row 2 a
                             slime hopping, row 3 the slime hit.
  img/showcase_minimap.png   16 x 8, 4 x 2 flat tiles of 3 x 3 for the
                             minimap (one 3-pixel cell per level cell, so the
                             48-cell level fits the 160-pixel panel), in the
                             order of MINIMAP_COLOURS, from the top-left; the
                             rest is transparent, there to make both sides
                             powers of two.
  img/showcase_marker.png    16 x 16, a yellow cross centred on (8, 8) that
                             marks a text anchor.
  maps/showcase_terrain.png  128 x 64, 4 x 2 ground tiles of 32 x 32.
  maps/showcase_terrain.tsx  the external tileset of the ground tiles.
  maps/showcase_props.png    128 x 64, 4 x 2 prop tiles of 32 x 32 on a
                             transparent background.
  maps/showcase.tmx          the 48 x 32 level: layer "ground" (CSV, external
                             tileset), layer "props" (CSV, embedded tileset,
                             signs flipped left to right), layer
                             "bridge" (base64), layer "treetops"
                             (CSV, moved half a tile up), drawn over the
                             sprites so that they pass behind the grove,
                             and the object group "triggers". Tiles that
                             block the player have the property "solid".
  maps/showcase_minimap.txt  the same level as a text tile map, one minimap
                             tile per cell.
"""
import base64
import os
import random
import struct

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
IMG_DIR = os.path.join(ROOT, "bin", "data", "img")
MAP_DIR = os.path.join(ROOT, "bin", "data", "maps")

TILE = 32
CLEAR = (0, 0, 0, 0)

# Ground colours. The middle pixel (16, 16) of every ground tile is its base
# colour; speckles and ripples stay off the middle row and column.
GRASS = (86, 164, 72, 255)
GRASS_DARK = (62, 132, 56, 255)
FLOWER = (240, 226, 90, 255)
PATH = (196, 160, 104, 255)
PATH_DARK = (164, 128, 80, 255)
SAND = (232, 212, 152, 255)
WATER = (58, 118, 200, 255)
RIPPLE = (132, 184, 236, 255)
PLAZA = (150, 150, 160, 255)
PLAZA_JOINT = (112, 112, 124, 255)

# Prop colours. The middle pixel of the tree, rock and bush tiles is the
# first colour named for each; the sign's board is WOOD.
LEAF = (34, 110, 48, 255)
LEAF_LIGHT = (60, 146, 66, 255)
TRUNK = (104, 68, 40, 255)
ROCK = (128, 128, 136, 255)
ROCK_LIGHT = (172, 172, 180, 255)
BUSH = (48, 136, 60, 255)
BERRY = (200, 40, 60, 255)
WOOD = (176, 118, 64, 255)
WOOD_DARK = (120, 78, 42, 255)
PLANK = (150, 100, 56, 255)
LILY = (92, 178, 84, 255)
LAMP_POST = (60, 60, 70, 255)
LAMP_LIGHT = (255, 236, 150, 255)
CRATE = (190, 140, 80, 255)

# Sprite colours.
OUTLINE = (30, 24, 40, 255)
SKIN = (244, 204, 160, 255)
TUNIC = (52, 92, 210, 255)
TUNIC_HIT = (230, 60, 50, 255)
BOOTS = (70, 46, 30, 255)
EYE = (20, 20, 30, 255)
SLIME = (120, 210, 90, 255)
SLIME_HIT = (250, 130, 40, 255)
SLIME_SHINE = (230, 255, 220, 255)
STAR = (255, 240, 80, 255)

MARKER = (255, 220, 0, 255)

# Ground tiles of showcase_terrain.png, by level letter: (tile id, drawer).
GROUND_LETTERS = "gfpswrox"
# Prop tiles of showcase_props.png, by level letter.
PROP_LETTERS = "TRB>=lLC"

# The level, 48 columns by 32 rows of 32-pixel cells (1536 x 1024 pixels),
# larger than the showcase's 640 x 448 level area, so the camera scrolls over
# it. It is painted below, place by place, into three grids of letters, one
# letter per cell.
COLUMNS = 48
ROWS = 32
# Ground: g grass, f flowers, p path, s sand, w water, r rippled water,
# o plaza stone, x dark grass.
# Props: T tree, R rock, B bush, > sign pointing right, < the same sign
# flipped left to right, L lamp, C crate, . nothing.
# Bridge layer: = planks across water, l lily pad, . nothing.

# Tiles the player cannot walk into carry the bool property "solid": water,
# trees, rocks, lamps and crates (bushes, signs and lily pads are low enough
# to walk past). The bridge's planks carry "deck": the player walks on them
# over the water below.
SOLID_GROUND = "wr"
SOLID_PROPS = "TRLC"
DECK_PROPS = "="

# Trigger areas of the object group "triggers", in cells: (name, shape,
# column, row, columns wide, rows high). The showcase outlines them in its
# debug view.
TRIGGERS = [
    ("crossroads", "rectangle", 22, 8, 3, 3),
    ("pond", "ellipse", 29, 15, 5, 5),
]


def blank(letter):
    return [[letter] * COLUMNS for _ in range(ROWS)]


def paint(grid, letter, c0, r0, c1, r1):
    """Sets columns c0..c1 of rows r0..r1, inclusive."""
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            grid[r][c] = letter


def place(grid, letter, cells):
    for c, r in cells:
        grid[r][c] = letter


def paint_ground():
    g = blank("g")
    # Dark grass and flower meadows break up the fields.
    for c0, r0, c1, r1 in [(14, 2, 16, 3), (33, 10, 35, 11), (9, 27, 11, 28), (43, 16, 45, 18),
                           (2, 12, 3, 14), (18, 20, 20, 21)]:
        paint(g, "x", c0, r0, c1, r1)
    for c0, r0, c1, r1 in [(3, 18, 10, 21), (13, 26, 19, 29), (17, 4, 20, 6), (44, 11, 45, 13)]:
        paint(g, "f", c0, r0, c1, r1)
    # The village plaza in the north-west, and the quarry in the north.
    paint(g, "o", 4, 3, 11, 7)
    paint(g, "s", 27, 2, 37, 6)
    # Roads: two running east-west, two north-south, and the short ways to
    # the plaza, the quarry and both ends of the pond's bridge.
    paint(g, "p", 2, 9, 45, 9)
    paint(g, "p", 2, 24, 45, 24)
    paint(g, "p", 23, 2, 23, 29)
    paint(g, "p", 41, 9, 41, 24)
    paint(g, "p", 7, 8, 7, 8)
    paint(g, "p", 32, 7, 32, 8)
    paint(g, "p", 24, 17, 24, 17)
    paint(g, "p", 39, 17, 40, 17)
    # The pond in the middle, a sand shore round its water.
    paint(g, "s", 25, 13, 38, 21)
    paint(g, "w", 26, 14, 37, 20)
    place(g, "r", [(28, 16), (33, 14), (36, 19), (27, 19)])
    # The lake in the south-east, with its beach.
    paint(g, "s", 28, 25, 46, 30)
    paint(g, "w", 31, 26, 46, 30)
    place(g, "r", [(34, 28), (40, 27), (45, 29), (37, 30)])
    return g


def paint_props():
    t = blank(".")
    # A wall of trees round the level, a forest in the north-east and groves.
    paint(t, "T", 0, 0, COLUMNS - 1, 0)
    paint(t, "T", 0, ROWS - 1, COLUMNS - 1, ROWS - 1)
    paint(t, "T", 0, 0, 0, ROWS - 1)
    paint(t, "T", COLUMNS - 1, 0, COLUMNS - 1, ROWS - 1)
    paint(t, "T", 39, 1, 46, 4)
    place(t, "T", [(40, 5), (42, 5), (43, 6), (45, 5), (46, 6), (38, 2), (39, 6)])
    paint(t, "T", 14, 13, 16, 15)
    place(t, "T", [(17, 14), (15, 16), (13, 17), (18, 16), (12, 14)])
    place(t, "T", [(2, 27), (3, 29), (5, 28), (2, 30), (6, 30), (20, 11), (12, 21), (35, 22),
                   (26, 27), (45, 20), (29, 11), (8, 14)])
    # The plaza's lamps, two more by the north crossroads (a row below the
    # road's verge, so a player walking the road passes them), and the
    # crates beside the plaza.
    place(t, "L", [(4, 3), (11, 3), (4, 7), (11, 7), (21, 11), (25, 11)])
    place(t, "C", [(12, 4), (12, 5), (13, 4), (39, 16), (40, 18)])
    # Signs where the roads cross: pointing east on the east side, west on the west.
    place(t, ">", [(24, 8), (24, 23)])
    place(t, "<", [(22, 8), (22, 23)])
    # Rocks in the quarry and on the beach, bushes in the meadows.
    place(t, "R", [(28, 3), (30, 5), (33, 2), (35, 4), (37, 6), (29, 30), (30, 26), (44, 22),
                   (10, 12), (19, 27)])
    place(t, "B", [(4, 19), (8, 21), (15, 27), (18, 29), (6, 26), (10, 16), (27, 8), (36, 11)])
    return t


def paint_bridge():
    b = blank(".")
    paint(b, "=", 26, 17, 37, 17)
    place(b, "l", [(28, 15), (35, 19), (31, 19), (34, 15), (33, 28), (38, 27), (43, 27), (36, 29)])
    return b


def paint_treetops():
    # The crowns of the grove's inner trees, half a tile higher than their
    # trunks: drawn after the sprites, they hide whoever walks behind them.
    # The middle column is left bare, so the trunks there show.
    k = blank(".")
    paint(k, "T", 14, 13, 14, 15)
    paint(k, "T", 16, 13, 16, 15)
    place(k, "T", [(17, 14), (12, 14)])
    return k


def as_rows(grid):
    return ["".join(row) for row in grid]


GROUND = as_rows(paint_ground())
PROPS = as_rows(paint_props())
BRIDGE = as_rows(paint_bridge())
TREETOPS = as_rows(paint_treetops())
# The treetops layer's offset: half a tile up.
TREETOPS_OFFSET_Y = -16

# TMX global tile ids: the external ground tileset first, then the props.
GROUND_FIRSTGID = 1
PROPS_FIRSTGID = GROUND_FIRSTGID + len(GROUND_LETTERS)
FLIPPED_HORIZONTALLY = 0x80000000

# Minimap tiles, 1-based numbers of the text tile map, MINIMAP_CELL pixels a side.
MINIMAP_CELL = 3
MINIMAP_SHEET = (16, 8)
MINIMAP_COLOURS = [GRASS, PATH, SAND, WATER, PLAZA, LEAF, ROCK, PLANK]
MINIMAP_OF_GROUND = {"g": 1, "f": 1, "x": 1, "p": 2, "s": 3, "w": 4, "r": 4, "o": 5}
MINIMAP_OF_PROP = {"T": 6, "B": 6, "R": 7, "C": 7, "L": 7, ">": 7, "<": 7}
MINIMAP_OF_BRIDGE = {"=": 8}


def new_tile():
    return Image.new("RGBA", (TILE, TILE), CLEAR)


def fill(img, colour, x0, y0, x1, y1):
    """Fills the pixels x0..x1, y0..y1 inclusive."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img.putpixel((x, y), colour)


def disc(img, colour, cx, cy, r):
    for y in range(TILE):
        for x in range(TILE):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img.putpixel((x, y), colour)


def speckle(img, colour, count, seed):
    """Scatters single pixels, never on the middle row or column."""
    rng = random.Random(seed)
    for _ in range(count):
        x, y = rng.randrange(TILE), rng.randrange(TILE)
        if x != TILE // 2 and y != TILE // 2:
            img.putpixel((x, y), colour)


# Ground tiles ---------------------------------------------------------------

def grass_tile(base=GRASS, seed=1):
    img = new_tile()
    fill(img, base, 0, 0, TILE - 1, TILE - 1)
    speckle(img, GRASS_DARK if base == GRASS else GRASS, 40, seed)
    return img


def flowers_tile():
    img = grass_tile(seed=2)
    for fx, fy in [(5, 6), (22, 4), (12, 25), (27, 20), (7, 18)]:
        img.putpixel((fx, fy), FLOWER)
        for dx, dy in [(-1, 0), (1, 0), (0, -1), (0, 1)]:
            img.putpixel((fx + dx, fy + dy), FLOWER)
    return img


def path_tile():
    img = new_tile()
    fill(img, PATH, 0, 0, TILE - 1, TILE - 1)
    speckle(img, PATH_DARK, 30, 3)
    return img


def sand_tile():
    img = new_tile()
    fill(img, SAND, 0, 0, TILE - 1, TILE - 1)
    speckle(img, PATH, 20, 4)
    return img


def water_tile(ripples):
    img = new_tile()
    fill(img, WATER, 0, 0, TILE - 1, TILE - 1)
    for rx, ry in ripples:
        fill(img, RIPPLE, rx, ry, rx + 5, ry)
    return img


def plaza_tile():
    img = new_tile()
    fill(img, PLAZA, 0, 0, TILE - 1, TILE - 1)
    fill(img, PLAZA_JOINT, 0, 0, TILE - 1, 0)
    fill(img, PLAZA_JOINT, 0, 0, 0, TILE - 1)
    fill(img, PLAZA_JOINT, 0, 15, TILE - 1, 15)
    fill(img, PLAZA_JOINT, 15, 0, 15, 14)
    fill(img, PLAZA_JOINT, 8, 16, 8, TILE - 1)
    fill(img, PLAZA_JOINT, 24, 16, 24, TILE - 1)
    return img


GROUND_TILES = {
    "g": grass_tile,
    "f": flowers_tile,
    "p": path_tile,
    "s": sand_tile,
    "w": lambda: water_tile([(4, 6), (20, 24)]),
    "r": lambda: water_tile([(3, 4), (18, 9), (8, 22), (22, 27)]),
    "o": plaza_tile,
    "x": lambda: grass_tile(GRASS_DARK, seed=5),
}


# Prop tiles -----------------------------------------------------------------

def tree_tile():
    img = new_tile()
    fill(img, TRUNK, 13, 22, 18, 31)
    disc(img, LEAF, 16, 14, 13)
    for lx, ly in [(10, 8), (19, 6), (8, 15), (21, 19), (13, 22)]:
        fill(img, LEAF_LIGHT, lx, ly, lx + 1, ly + 1)
    return img


def rock_tile():
    img = new_tile()
    disc(img, ROCK, 16, 18, 11)
    fill(img, ROCK_LIGHT, 10, 11, 14, 12)
    return img


def bush_tile():
    img = new_tile()
    disc(img, BUSH, 16, 18, 10)
    for bx, by in [(10, 14), (20, 13), (14, 23), (22, 21)]:
        fill(img, BERRY, bx, by, bx + 1, by + 1)
    return img


def sign_tile():
    """A wooden sign pointing right; flipped, it points left.

    The board spans x 4..23 and its arrow head x 24..29 (rows 6..17); pixel
    (28, 11) is WOOD and pixel (3, 11) transparent, so a flipped sign shows
    the board at (3, 11) and the ground at (28, 11).
    """
    img = new_tile()
    fill(img, WOOD_DARK, 14, 18, 17, 31)
    fill(img, WOOD, 4, 6, 23, 17)
    for x in range(24, 30):
        inset = x - 24  # the head narrows one row a side per column
        fill(img, WOOD, x, 6 + inset, x, 17 - inset)
    fill(img, WOOD_DARK, 4, 6, 23, 6)
    return img


def planks_tile():
    img = new_tile()
    fill(img, PLANK, 0, 4, TILE - 1, 27)
    for x in (7, 15, 23, 31):
        fill(img, WOOD_DARK, x, 4, x, 27)
    fill(img, WOOD_DARK, 0, 4, TILE - 1, 4)
    fill(img, WOOD_DARK, 0, 27, TILE - 1, 27)
    return img


def lily_tile():
    img = new_tile()
    disc(img, LILY, 16, 16, 8)
    fill(img, CLEAR, 16, 8, 17, 16)
    return img


def lamp_tile():
    img = new_tile()
    fill(img, LAMP_POST, 15, 10, 16, 31)
    fill(img, LAMP_POST, 11, 28, 20, 31)
    disc(img, LAMP_LIGHT, 16, 7, 5)
    return img


def crate_tile():
    img = new_tile()
    fill(img, CRATE, 5, 8, 26, 29)
    fill(img, WOOD_DARK, 5, 8, 26, 8)
    fill(img, WOOD_DARK, 5, 29, 26, 29)
    fill(img, WOOD_DARK, 5, 8, 5, 29)
    fill(img, WOOD_DARK, 26, 8, 26, 29)
    for i in range(20):
        img.putpixel((6 + i, 9 + i), WOOD_DARK)
    return img


PROP_TILES = {
    "T": tree_tile, "R": rock_tile, "B": bush_tile, ">": sign_tile,
    "=": planks_tile, "l": lily_tile, "L": lamp_tile, "C": crate_tile,
}


def tileset_image(letters, drawers):
    """Lays the tiles out 4 per row, in the order of `letters`."""
    rows = (len(letters) + 3) // 4
    sheet = Image.new("RGBA", (4 * TILE, rows * TILE), CLEAR)
    for k, letter in enumerate(letters):
        sheet.paste(drawers[letter](), ((k % 4) * TILE, (k // 4) * TILE))
    return sheet


# Sprites --------------------------------------------------------------------

def player_frame(step, tunic, hit):
    """The player facing right; `step` 0..3 swings the legs and bobs."""
    img = new_tile()
    bob = 1 if step in (1, 3) else 0
    legs = [(0, 0), (-2, 2), (0, 0), (2, -2)][step]
    fill(img, BOOTS, 12 + legs[0], 26, 14 + legs[0], 30)
    fill(img, BOOTS, 18 + legs[1], 26, 20 + legs[1], 30)
    fill(img, OUTLINE, 9, 14 + bob, 23, 26 + bob)
    fill(img, tunic, 10, 15 + bob, 22, 25 + bob)
    disc(img, OUTLINE, 16, 8 + bob, 7)
    disc(img, SKIN, 16, 8 + bob, 6)
    fill(img, EYE, 19, 6 + bob, 20, 8 + bob)
    if hit:
        for sx, sy in [(3, 3), (27, 4), (4, 20)]:
            fill(img, STAR, sx - 1, sy, sx + 1, sy)
            fill(img, STAR, sx, sy - 1, sx, sy + 1)
    return img


def slime_frame(step, body, hit):
    """A slime squashing and stretching over four frames."""
    img = new_tile()
    squash = [0, 2, 4, 2][step]
    top = 10 + squash
    for y in range(top, 31):
        t = (y - top) / max(1, 30 - top)
        half = int(8 + 6 * t + squash / 2)
        fill(img, body, 16 - half, y, 15 + half, y)
    fill(img, SLIME_SHINE, 11, top + 3, 13, top + 4)
    eye_y = top + 8
    fill(img, EYE, 12, eye_y, 13, eye_y + 2)
    fill(img, EYE, 19, eye_y, 20, eye_y + 2)
    if hit:
        fill(img, EYE, 11, eye_y - 2, 14, eye_y - 2)
        fill(img, EYE, 18, eye_y - 2, 21, eye_y - 2)
    return img


def sprite_sheet():
    sheet = Image.new("RGBA", (4 * TILE, 4 * TILE), CLEAR)
    rows = [
        lambda s: player_frame(s, TUNIC, False),
        lambda s: player_frame(s, TUNIC_HIT, True),
        lambda s: slime_frame(s, SLIME, False),
        lambda s: slime_frame(s, SLIME_HIT, True),
    ]
    for r, frame in enumerate(rows):
        for s in range(4):
            sheet.paste(frame(s), (s * TILE, r * TILE))
    return sheet


def minimap_sheet():
    sheet = Image.new("RGBA", MINIMAP_SHEET, CLEAR)
    for k, colour in enumerate(MINIMAP_COLOURS):
        x0, y0 = (k % 4) * MINIMAP_CELL, (k // 4) * MINIMAP_CELL
        for y in range(y0, y0 + MINIMAP_CELL):
            for x in range(x0, x0 + MINIMAP_CELL):
                sheet.putpixel((x, y), colour)
    return sheet


def marker_image():
    img = Image.new("RGBA", (16, 16), CLEAR)
    for i in range(2, 14):
        for j in (7, 8):
            img.putpixel((i, j), MARKER)
            img.putpixel((j, i), MARKER)
    return img


# The level ------------------------------------------------------------------

def check_level():
    """Every letter painted must name a tile of its layer's tileset."""
    layers = (("ground", GROUND, GROUND_LETTERS), ("props", PROPS, PROP_LETTERS + "<."),
              ("bridge", BRIDGE, PROP_LETTERS + "."), ("treetops", TREETOPS, "T."))
    for name, grid, letters in layers:
        unknown = set("".join(grid)) - set(letters)
        if unknown:
            raise ValueError("%s has letters without a tile: %s" % (name, sorted(unknown)))


def ground_gid(col, row):
    return GROUND_FIRSTGID + GROUND_LETTERS.index(GROUND[row][col])


def prop_gid(letter):
    """TMX gid of a prop or bridge letter; 0 for an empty cell."""
    if letter == ".":
        return 0
    if letter == "<":
        return (PROPS_FIRSTGID + PROP_LETTERS.index(">")) | FLIPPED_HORIZONTALLY
    return PROPS_FIRSTGID + PROP_LETTERS.index(letter)


def layer_gids(grid_gid):
    return [[grid_gid(c, r) for c in range(COLUMNS)] for r in range(ROWS)]


def csv_text(gids):
    lines = [",".join(str(g) for g in row) for row in gids]
    return "\n" + ",\n".join(lines) + "\n"


def base64_text(gids):
    raw = b"".join(struct.pack("<I", g) for row in gids for g in row)
    return base64.b64encode(raw).decode("ascii")


def tile_properties(letters, properties):
    """<tile> elements giving each letter's tile its bool properties: one
    property per (name, letters that have it)."""
    lines = []
    for tile_id, letter in enumerate(letters):
        names = [name for name, having in properties if letter in having]
        if names:
            lines.append('  <tile id="%d">\n   <properties>' % tile_id)
            lines += ['    <property name="%s" type="bool" value="true"/>' % n for n in names]
            lines.append("   </properties>\n  </tile>")
    return "\n".join(lines)


def triggers_text():
    """The object group of TRIGGERS, in pixels."""
    lines = []
    for object_id, (name, shape, col, row, cols, rows) in enumerate(TRIGGERS, 1):
        head = '  <object id="%d" name="%s" x="%d" y="%d" width="%d" height="%d"' % (
            object_id, name, col * TILE, row * TILE, cols * TILE, rows * TILE)
        lines.append(head + ("/>" if shape == "rectangle" else ">\n   <ellipse/>\n  </object>"))
    return "\n".join(lines)


def tmx_text():
    ground = layer_gids(ground_gid)
    props = layer_gids(lambda c, r: prop_gid(PROPS[r][c]))
    bridge = layer_gids(lambda c, r: prop_gid(BRIDGE[r][c]))
    treetops = layer_gids(lambda c, r: prop_gid(TREETOPS[r][c]))
    return """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{w}" height="{h}" tilewidth="{t}" tileheight="{t}" infinite="0">
 <tileset firstgid="{g1}" source="showcase_terrain.tsx"/>
 <tileset firstgid="{g2}" name="props" tilewidth="{t}" tileheight="{t}" tilecount="{n2}" columns="4">
  <image source="showcase_props.png" width="128" height="64"/>
{props_tiles}
 </tileset>
 <layer id="1" name="ground" width="{w}" height="{h}">
  <data encoding="csv">{ground}</data>
 </layer>
 <layer id="2" name="props" width="{w}" height="{h}">
  <data encoding="csv">{props}</data>
 </layer>
 <layer id="3" name="bridge" width="{w}" height="{h}">
  <data encoding="base64">
   {bridge}
  </data>
 </layer>
 <layer id="4" name="treetops" width="{w}" height="{h}" offsety="{k}">
  <data encoding="csv">{treetops}</data>
 </layer>
 <objectgroup id="5" name="triggers">
{triggers}
 </objectgroup>
</map>
""".format(w=COLUMNS, h=ROWS, t=TILE, g1=GROUND_FIRSTGID, g2=PROPS_FIRSTGID,
           n2=len(PROP_LETTERS), ground=csv_text(ground), props=csv_text(props),
           bridge=base64_text(bridge), treetops=csv_text(treetops), k=TREETOPS_OFFSET_Y,
           props_tiles=tile_properties(PROP_LETTERS, [("solid", SOLID_PROPS),
                                                      ("deck", DECK_PROPS)]),
           triggers=triggers_text())


def tsx_text():
    return """<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="terrain" tilewidth="{t}" tileheight="{t}" tilecount="{n}" columns="4">
 <image source="showcase_terrain.png" width="128" height="64"/>
{tiles}
</tileset>
""".format(t=TILE, n=len(GROUND_LETTERS),
           tiles=tile_properties(GROUND_LETTERS, [("solid", SOLID_GROUND)]))


def minimap_number(col, row):
    """Minimap tile of a cell: the bridge over the props over the ground."""
    for grid, table in ((BRIDGE, MINIMAP_OF_BRIDGE), (PROPS, MINIMAP_OF_PROP)):
        if grid[row][col] in table:
            return table[grid[row][col]]
    return MINIMAP_OF_GROUND[GROUND[row][col]]


def minimap_text():
    lines = ["largura %d" % COLUMNS, "altura %d" % ROWS]
    for r in range(ROWS):
        lines.append(" ".join("%d" % minimap_number(c, r) for c in range(COLUMNS)))
    return "\n".join(lines) + "\n"


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    check_level()
    os.makedirs(IMG_DIR, exist_ok=True)
    os.makedirs(MAP_DIR, exist_ok=True)
    sprite_sheet().save(os.path.join(IMG_DIR, "showcase_sprites.png"))
    minimap_sheet().save(os.path.join(IMG_DIR, "showcase_minimap.png"))
    marker_image().save(os.path.join(IMG_DIR, "showcase_marker.png"))
    tileset_image(GROUND_LETTERS, GROUND_TILES).save(os.path.join(MAP_DIR, "showcase_terrain.png"))
    tileset_image(PROP_LETTERS, PROP_TILES).save(os.path.join(MAP_DIR, "showcase_props.png"))
    write_text(os.path.join(MAP_DIR, "showcase_terrain.tsx"), tsx_text())
    write_text(os.path.join(MAP_DIR, "showcase.tmx"), tmx_text())
    write_text(os.path.join(MAP_DIR, "showcase_minimap.txt"), minimap_text())


if __name__ == "__main__":
    main()
