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
  img/showcase_minimap.png   32 x 16, 4 x 2 flat tiles of 8 x 8 for the
                             minimap, in the order of MINIMAP_COLOURS.
  img/showcase_marker.png    16 x 16, a yellow cross centred on (8, 8) that
                             marks a text anchor.
  maps/showcase_terrain.png  128 x 64, 4 x 2 ground tiles of 32 x 32.
  maps/showcase_terrain.tsx  the external tileset of the ground tiles.
  maps/showcase_props.png    128 x 64, 4 x 2 prop tiles of 32 x 32 on a
                             transparent background.
  maps/showcase.tmx          the 20 x 14 level: layer "ground" (CSV, external
                             tileset), layer "props" (CSV, embedded tileset,
                             one sign flipped left to right) and layer
                             "bridge" (base64).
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

# The level, 20 columns by 14 rows of 32-pixel cells (640 x 448 pixels).
# Ground: g grass, f flowers, p path, s sand, w water, r rippled water,
# o plaza stone, x dark grass.
GROUND = [
    "gggggggggggggggggggg",
    "gggffggggggggggffggg",
    "gggggggggxpggggggggg",
    "ggfgggggggpgggggggfg",
    "ggpppppppppppppppppg",
    "ggpgggggggpggggggggg",
    "ggpooooogxpgsssssssg",
    "ggpoooooggpgswwrwwsg",
    "ggpoooooggpgswwwwrsg",
    "ggppppppppppsrwwwwsg",
    "gggggggggxpgswwwwwsg",
    "ggfffgggggpgssssssgg",
    "gggggggggggggggfgggg",
    "gggggggggggggggggggg",
]
# Props: T tree, R rock, B bush, > sign pointing right, < the same sign
# flipped left to right, L lamp, C crate, . nothing.
PROPS = [
    "TTTTTTTTTTTTTTTTTTTT",
    "T..........R.......T",
    "T.....B.>...<....B.T",
    "T..................T",
    "T..................T",
    "T.R.....C..........T",
    "T..L...L...........T",
    "T..................T",
    "T..L...L...........T",
    "T..................T",
    "T..R...............T",
    "T.....B.....B......T",
    "T.........R....R...T",
    "TTTTTTTTTTTTTTTTTTTT",
]
# Bridge layer: = planks across the pond, l lily pad, . nothing.
BRIDGE = [
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "................l...",
    "..............l.....",
    "............======..",
    "....................",
    "....................",
    "....................",
    "....................",
]
COLUMNS = 20
ROWS = 14

# TMX global tile ids: the external ground tileset first, then the props.
GROUND_FIRSTGID = 1
PROPS_FIRSTGID = GROUND_FIRSTGID + len(GROUND_LETTERS)
FLIPPED_HORIZONTALLY = 0x80000000

# Minimap tiles, 1-based numbers of the text tile map.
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
    sheet = Image.new("RGBA", (32, 16), CLEAR)
    for k, colour in enumerate(MINIMAP_COLOURS):
        x0, y0 = (k % 4) * 8, (k // 4) * 8
        for y in range(y0, y0 + 8):
            for x in range(x0, x0 + 8):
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
    for name, grid in (("ground", GROUND), ("props", PROPS), ("bridge", BRIDGE)):
        if len(grid) != ROWS or any(len(row) != COLUMNS for row in grid):
            raise ValueError("%s is not %d x %d" % (name, COLUMNS, ROWS))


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


def tmx_text():
    ground = layer_gids(ground_gid)
    props = layer_gids(lambda c, r: prop_gid(PROPS[r][c]))
    bridge = layer_gids(lambda c, r: prop_gid(BRIDGE[r][c]))
    return """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{w}" height="{h}" tilewidth="{t}" tileheight="{t}" infinite="0">
 <tileset firstgid="{g1}" source="showcase_terrain.tsx"/>
 <tileset firstgid="{g2}" name="props" tilewidth="{t}" tileheight="{t}" tilecount="{n2}" columns="4">
  <image source="showcase_props.png" width="128" height="64"/>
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
</map>
""".format(w=COLUMNS, h=ROWS, t=TILE, g1=GROUND_FIRSTGID, g2=PROPS_FIRSTGID,
           n2=len(PROP_LETTERS), ground=csv_text(ground), props=csv_text(props),
           bridge=base64_text(bridge))


def tsx_text():
    return """<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="terrain" tilewidth="{t}" tileheight="{t}" tilecount="{n}" columns="4">
 <image source="showcase_terrain.png" width="128" height="64"/>
</tileset>
""".format(t=TILE, n=len(GROUND_LETTERS))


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
