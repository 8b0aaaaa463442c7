#!/usr/bin/python3
"""End-to-end runs of the showcase on a private X server.

    showcase_e2e.py <showcase binary> <project root> [--save-shot FILE]

Runs the real program from the project's bin/ directory (its working
directory by design) on its own Xvfb, reads the window back and checks
pixels whose colours come from scripts/make_showcase_art.py, which drew the
art: every layer of the TMX level, the flipped sign, the minimap, the player,
and where the bitmap font put each aligned text. The level is larger than the
window's level area, so every view is checked against the level's own
picture, put together here from the art's tiles, around the camera position
the status lines report (read glyph by glyph with the font's sheet): outside
the sprites, the level area must be exactly that part of the level, the
camera where it follows the player, nothing drawn past the area's edges, and
the minimap must frame the camera's view and mark the player.

At the start it zooms in (PageUp) and checks the player's sprite and the
minimap's frame for the new scale, turns the view (R) and checks the
minimap's frame turned, puts both back (PageDown, Home) and shows and hides
the debug view (F1): its outlines' colours appear, then the view is the
level's again. Then it walks the player up into a slime's lane with the
arrow key, waits for the collision to show the hit frames and for them to go
when the two part; holds Right until the view scrolls, with the player
staying at the area's centre; walks on until the camera stops at the map's
right edge and the player stops against the border's trees (solid tiles),
and down until the lake's water stops it in the bottom-right corner; and
ends with Escape.

Runs: the main session; closing the window; started away from bin/.
--save-shot writes the window as it looked during the collision, once every
check has passed (scripts/screenshots.sh makes docs/showcase.png this way).
Needs Debian's /usr/bin/python3 (python3-pil, python3-xlib) and Xvfb; the X
helpers are in xsession.py.
"""
import os
import re
import shutil
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageDraw
from Xlib import X, XK
from Xlib.error import XError
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, Program, check, ok, run_on_private_display, wait_for  # noqa: E402

# Where the showcase draws, as examples/showcase/Layout.h places it.
WINDOW = (800, 600)
TITLE = "Quimbara Showcase"
TILE = 32
AREA = (640, 448)  # the level area's size, at the window's top-left corner
LEVEL_AREA = (0, 0) + AREA
MINIMAP = (648, 40)  # the minimap's top-left corner; one 3-pixel cell per level cell
STATUS = (648, 148)  # the first status line's first glyph cell
STATUS_LINE = 12  # pixels from one status line to the next
STATUS_LINES = 15
STATUS_CHARS = 19
GLYPH = 8  # the font's cells, drawn at their size in the status lines
WHITE = (255, 255, 255)
NO_DATA_LINE = "Showcase: data files missing; run it from the bin/ directory"

# The slime of the north road patrols row 9 between columns 14 and 30, over
# the column the player starts in.
SLIME_LANE_Y = 9 * TILE

# The player's feet within its frame (x, y, width, height), the box that the
# solid tiles stop, as examples/showcase/Actors.cpp sets it.
FEET = (8, 16, 16, 16)

# The keys that zoom in and out, turn the view, put zoom and turn back, and
# show or hide the debug view, and what the debug view draws its outlines in
# (sprites' boxes, solid cells near the player, trigger objects), as
# examples/showcase/main.cpp has them.
ZOOM_IN, ZOOM_OUT, TURN, RESET_VIEW, DEBUG = "Prior", "Next", "r", "Home", "F1"
DEBUG_COLOURS = {"boxes": (255, 0, 255), "solid cells": (255, 0, 0), "triggers": (0, 255, 255)}


def load_art(root):
    sys.path.insert(0, os.path.join(root, "scripts"))
    import make_showcase_art
    return make_showcase_art


def level_size(art):
    return art.COLUMNS * TILE, art.ROWS * TILE


# --- pictures ------------------------------------------------------------------

def level_picture(art):
    """The whole level as RGB: each cell's ground tile, then its prop and its
    bridge-layer tile over it (the '<' sign is the '>' one flipped), then the
    treetops, half a tile up."""
    def tiles(drawers):
        made = {letter: draw() for letter, draw in drawers.items()}
        if ">" in made:
            made["<"] = made[">"].transpose(Image.FLIP_LEFT_RIGHT)
        return made
    ground, props = tiles(art.GROUND_TILES), tiles(art.PROP_TILES)
    picture = Image.new("RGBA", level_size(art))
    for row in range(art.ROWS):
        for col in range(art.COLUMNS):
            corner = (col * TILE, row * TILE)
            picture.paste(ground[art.GROUND[row][col]], corner)
            for grid in (art.PROPS, art.BRIDGE):
                letter = grid[row][col]
                if letter != ".":
                    picture.alpha_composite(props[letter], corner)
    for row in range(art.ROWS):
        for col in range(art.COLUMNS):
            letter = art.TREETOPS[row][col]
            if letter != ".":
                picture.alpha_composite(props[letter],
                                        (col * TILE, row * TILE + art.TREETOPS_OFFSET_Y))
    return picture.convert("RGB")


def sprite_colours(art):
    return {c[:3] for c in (art.OUTLINE, art.SKIN, art.TUNIC, art.TUNIC_HIT, art.BOOTS, art.EYE,
                            art.SLIME, art.SLIME_HIT, art.SLIME_SHINE, art.STAR)}


def nonzero(difference):
    """255 where an RGB difference image is not black, else 0."""
    return difference.convert("L", (1, 1, 1, 0)).point(lambda v: 255 if v else 0)


def colour_mask(area, colours):
    """255 on the RGB image's pixels of the given colours, else 0."""
    mask = Image.new("L", area.size, 0)
    for colour in colours:
        # Pixels equal to the colour differ from it by 0 in all three channels.
        difference = ImageChops.difference(area, Image.new("RGB", area.size, colour[:3]))
        mask = ImageChops.lighter(mask, ImageChops.invert(nonzero(difference)))
    return mask


def extent(shot, region, colours):
    """Smallest box (x0, y0, x1, y1), end exclusive, in window coordinates,
    holding the region's pixels of the given colours; None when there are none."""
    box = colour_mask(shot.crop(region).convert("RGB"), colours).getbbox()
    if box is None:
        return None
    return box[0] + region[0], box[1] + region[1], box[2] + region[0], box[3] + region[1]


# --- the status lines ----------------------------------------------------------

def glyph_table(root):
    """Each printable character by the pixels its glyph inks, as bytes."""
    sheet = Image.open(os.path.join(root, "bin", "data", "img", "font8x8.png")).convert("RGBA")
    table = {}
    for code in range(32, 127):
        x, y = code % 16 * GLYPH, code // 16 * GLYPH
        ink = sheet.crop((x, y, x + GLYPH, y + GLYPH)).getchannel("A").point(
            lambda v: 255 if v else 0)
        table.setdefault(ink.tobytes(), chr(code))
    return table


def status_lines(shot, glyphs):
    """The status lines as text: each glyph cell's white pixels looked up in
    the font ('?' for a cell that is no glyph)."""
    lines = []
    for k in range(STATUS_LINES):
        y = STATUS[1] + k * STATUS_LINE
        row = shot.crop((STATUS[0], y, STATUS[0] + STATUS_CHARS * GLYPH, y + GLYPH))
        ink = colour_mask(row.convert("RGB"), {WHITE})
        chars = [glyphs.get(ink.crop((i * GLYPH, 0, (i + 1) * GLYPH, GLYPH)).tobytes(), "?")
                 for i in range(STATUS_CHARS)]
        lines.append("".join(chars).rstrip())
    return lines


def status_text(shot, glyphs):
    """The status lines by their first word: {"Zoom": "200%", ...}."""
    words = (line.split(None, 1) for line in status_lines(shot, glyphs))
    return {w[0]: w[1] for w in words if len(w) == 2}


def status_of(shot, glyphs):
    """The status lines that give a pair of numbers, such as "Camera 400,176",
    by their label: {"Camera": (400, 176), ...}."""
    pairs = {}
    for line in status_lines(shot, glyphs):
        found = re.fullmatch(r"(\w+) +(-?\d+),(-?\d+)", line)
        if found:
            pairs[found.group(1)] = (int(found.group(2)), int(found.group(3)))
    return pairs


# --- what a view must show -----------------------------------------------------

def expected_camera(art, player):
    """The camera (the level pixel at the level area's middle) on the
    player's centre, kept where the area shows only the level."""
    level = level_size(art)
    return tuple(min(max(player[i] + TILE // 2, AREA[i] // 2), level[i] - AREA[i] // 2)
                 for i in (0, 1))


def view_corner(camera):
    """The level pixel at the level area's top-left corner, unzoomed and unturned."""
    return camera[0] - AREA[0] // 2, camera[1] - AREA[1] // 2


def level_problems(shot, art, picture, corner):
    """The level area must be the level's picture from the view's corner on,
    but where a sprite (a pixel of a sprite's colour) covers it."""
    area = shot.crop(LEVEL_AREA).convert("RGB")
    expected = picture.crop((corner[0], corner[1], corner[0] + AREA[0], corner[1] + AREA[1]))
    differs = nonzero(ImageChops.difference(area, expected))
    stray = ImageChops.subtract(differs, colour_mask(area, sprite_colours(art)))
    box = stray.getbbox()
    if box is None:
        return []
    count = stray.histogram()[255]
    return ["level area: %d pixels within %s differ from the level seen from %s on" %
            (count, box, corner)]


# The tunic's rows and columns within the player's frame: rows 15..25 (one
# lower on the frames that bob), columns 10..22 facing right, 9..21 mirrored.
TUNIC_TOP = 15
TUNIC_LEFT = 10


def player_box(shot, art):
    """Where the player's tunic is, normal or hit; None when it is not seen."""
    return extent(shot, LEVEL_AREA, {art.TUNIC[:3], art.TUNIC_HIT[:3]})


def player_problems(shot, art, player, corner):
    """The player's sprite must be at its level position minus the view's
    corner (a pixel of slack: the status gives whole pixels of a fractional
    position)."""
    box = player_box(shot, art)
    x, y = player[0] - corner[0], player[1] - corner[1]
    if box is None or not (abs(box[0] - (x + TUNIC_LEFT)) <= 2 and
                           abs(box[1] - (y + TUNIC_TOP)) <= 2):
        return ["player: tunic at %s, expected its corner near (%d, %d)" %
                (box, x + TUNIC_LEFT, y + TUNIC_TOP)]
    return []


def minimap_pixel(col, row, cell):
    """Window pixel in the middle of a level cell's minimap cell."""
    return MINIMAP[0] + col * cell + cell // 2, MINIMAP[1] + row * cell + cell // 2


def minimap_region(art):
    cell = art.MINIMAP_CELL
    return MINIMAP + (MINIMAP[0] + art.COLUMNS * cell, MINIMAP[1] + art.ROWS * cell)


def minimap_problems(shot, art, player, corner):
    """The camera's view is framed by a white one-pixel outline at 3/32 of the
    level's scale (under the player's dot), and the player's dot (the yellow
    marker) is centred on the player's centre."""
    cell = art.MINIMAP_CELL
    region = minimap_region(art)
    area = shot.crop(region).convert("RGB")
    left = corner[0] * cell // TILE
    top = corner[1] * cell // TILE
    frame = Image.new("L", area.size, 0)
    ImageDraw.Draw(frame).rectangle(
        (left, top, left + AREA[0] * cell // TILE - 1, top + AREA[1] * cell // TILE - 1),
        outline=255)
    frame = ImageChops.subtract(frame, colour_mask(area, {art.MARKER}))
    problems = []
    wrong = ImageChops.difference(colour_mask(area, {WHITE}), frame).getbbox()
    if wrong is not None:
        problems.append("minimap: the white pixels within %s of the minimap are not the outline "
                        "of the camera's view from (%d, %d)" % (wrong, left, top))
    dot = extent(shot, region, {art.MARKER})
    centre = [MINIMAP[i] + (player[i] + TILE / 2) * cell / TILE for i in (0, 1)]
    if dot is None or any(abs((dot[i] + dot[i + 2]) / 2 - centre[i]) > 1 for i in (0, 1)):
        problems.append("minimap: player's dot spans %s, expected it centred on (%.1f, %.1f)" %
                        (dot, centre[0], centre[1]))
    return problems


# Just right of and just below the level area: only the window's background
# may show there, whatever part of the level the area shows.
AREA_MARGINS = [(AREA[0], 0, MINIMAP[0], AREA[1]), (0, AREA[1], AREA[0], AREA[1] + GLYPH)]
BACKGROUND_PIXEL = (WINDOW[0] - 1, WINDOW[1] - 1)


def clip_problems(shot):
    background = shot.getpixel(BACKGROUND_PIXEL)[:3]
    problems = []
    for region in AREA_MARGINS:
        area = shot.crop(region).convert("RGB")
        drawn = nonzero(ImageChops.difference(area, Image.new("RGB", area.size, background)))
        if drawn.getbbox() is not None:
            problems.append("something is drawn past the level area in %s" % (region,))
    return problems


def view_problems(shot, art, picture, glyphs):
    """Everything a view of the level must get right, from the player's and
    the camera's positions as the status lines give them."""
    status = status_of(shot, glyphs)
    if "Player" not in status or "Camera" not in status:
        return ["status lines read %r" % status_lines(shot, glyphs)]
    player, camera = status["Player"], status["Camera"]
    problems = []
    if camera != expected_camera(art, player):
        problems.append("camera %s with the player at %s, expected %s" %
                        (camera, player, expected_camera(art, player)))
    corner = view_corner(camera)
    return (problems + level_problems(shot, art, picture, corner) +
            player_problems(shot, art, player, corner) +
            minimap_problems(shot, art, player, corner) + clip_problems(shot))


# The sign west of the north crossroads, the east one flipped left to right.
FLIPPED_SIGN = (22, 8)


def feature_table(art):
    """(what, level cell, pixel in it, colour it must have) for named parts of
    the level around the player's start, on cells no slime walks over."""
    return [
        ("ground layer (CSV, external .tsx): grass", (20, 7), (16, 16), art.GRASS),
        ("ground layer: pond water", (30, 18), (16, 16), art.WATER),
        ("props layer (embedded tileset): tree over grass", (15, 14), (16, 16), art.LEAF),
        ("props layer: sign pointing right, arrow head", (24, 8), (28, 11), art.WOOD),
        ("props layer: flipped sign, board's left end", FLIPPED_SIGN, (3, 11), art.WOOD),
        ("bridge layer (base64): lily pad on the water", (28, 15), (12, 18), art.LILY),
    ]


def feature_problems(shot, art, glyphs):
    """The named features at their place in the level area, seen from the
    camera, and their cells on the minimap."""
    camera = status_of(shot, glyphs).get("Camera")
    if camera is None:
        return ["no camera position in the status lines"]
    corner = view_corner(camera)
    px = shot.load()
    problems = []

    def expect(what, xy, colour):
        if px[xy][:3] != colour[:3]:
            problems.append("%s: %s is %s, expected %s" % (what, xy, px[xy][:3], colour[:3]))
    for what, (col, row), (dx, dy), colour in feature_table(art):
        expect(what, (col * TILE + dx - corner[0], row * TILE + dy - corner[1]), colour)
    expect("minimap: pond water", minimap_pixel(30, 18, art.MINIMAP_CELL), art.WATER)
    expect("minimap: tree in the corner", minimap_pixel(0, 0, art.MINIMAP_CELL), art.LEAF)
    return problems


# Text: for each string, the region searched for white pixels and the cell
# box the string must fill (16-pixel glyphs, the font's 8 x 8 cells drawn at
# twice the size). A string shifted by half a glyph or more leaves the box.
TEXTS = [
    ("title SHOWCASE centred on x = 720", (640, 0, 800, 36), (656, 10, 784, 26)),
    ("LEFT starts at its anchor (150, 492)", (0, 476, 275, 520), (150, 492, 214, 508)),
    ("HCENTER centred on its anchor (400, 492)", (275, 476, 525, 520), (344, 492, 456, 508)),
    ("RIGHT ends at its anchor (650, 492)", (525, 476, 800, 520), (570, 492, 650, 508)),
    ("TOP ends at its anchor (150, 548)", (0, 520, 275, 576), (150, 532, 198, 548)),
    ("VCENTER centred on its anchor (400, 548)", (275, 520, 525, 576), (400, 540, 512, 556)),
    ("BOTTOM starts at its anchor (650, 548)", (525, 520, 800, 576), (650, 548, 746, 564)),
]
# Glyphs stand one pixel in from their cell's left and are 5 of 8 pixels
# wide and 7 or 8 high, so at twice the size the inked pixels may stop short
# of the cell box by this much on each side.
TEXT_SLACK = 7


def text_problems(shot):
    problems = []
    for what, region, box in TEXTS:
        inked = extent(shot, region, {WHITE})
        fits = inked is not None and all(
            box[i] <= inked[i] <= box[i] + TEXT_SLACK for i in (0, 1)) and all(
            box[i] - TEXT_SLACK <= inked[i] <= box[i] for i in (2, 3))
        if not fits:
            problems.append("%s: white pixels span %s, expected within %s" % (what, inked, box))
    return problems


def wait_screen(screen, window, problems_of, timeout, what):
    """Waits for a shot in which problems_of finds nothing and returns it; on
    timeout the failure lists the problems of the last shot."""
    last = []

    def good():
        shot = screen.shot(window)
        last[:] = problems_of(shot)
        return shot if not last else None
    try:
        return wait_for(good, timeout, what)
    except Failure as failure:
        raise Failure("%s: %s" % (failure, "; ".join(last)))


def player_hit(shot, art):
    return extent(shot, LEVEL_AREA, {art.TUNIC_HIT[:3]}) is not None


def player_normal(shot, art):
    return (extent(shot, LEVEL_AREA, {art.TUNIC_HIT[:3]}) is None and
            extent(shot, LEVEL_AREA, {art.TUNIC[:3]}) is not None)


def shot_if(shot, predicate):
    return shot if predicate(shot) else None


def hold_key_until(screen, name, condition, timeout):
    code = screen.d.keysym_to_keycode(XK.string_to_keysym(name))
    xtest.fake_input(screen.d, X.KeyPress, code)
    screen.d.sync()
    try:
        return wait_for(condition, timeout, "the effect of holding %s" % name, interval=0.02)
    finally:
        xtest.fake_input(screen.d, X.KeyRelease, code)
        screen.d.sync()


def full_window(screen, program):
    """The program's window once it has its full size, else None. SDL opens a
    first, small window that the video mode replaces, so a window found early
    may vanish while it is being looked at."""
    try:
        window = screen.window_of(program.process.pid)
        if window is not None and tuple(screen.geometry(window)[2:]) == WINDOW:
            return window
    except XError:
        pass
    return None


def quiet_log(program):
    """No image failed to load and no image had an odd size."""
    bad = [line for line in program.lines() if "Error loading" in line or "Warning" in line]
    check(not bad, "unexpected log lines: %r" % bad)


# --- the runs ------------------------------------------------------------------

class Views:
    """The running showcase's window as the checks see it: shots, the status
    lines' numbers, keys held until the status shows their effect."""

    def __init__(self, screen, window, art, root):
        self.screen, self.window, self.art = screen, window, art
        self.picture = level_picture(art)
        self.glyphs = glyph_table(root)

    def problems(self, shot):
        return view_problems(shot, self.art, self.picture, self.glyphs)

    def status(self, shot):
        return status_of(shot, self.glyphs)

    def text(self, shot):
        return status_text(shot, self.glyphs)

    def press(self, key, label, value, what):
        """Presses and lets go of the key; returns the first shot whose status
        line under label reads value."""
        self.screen.key(key)
        return self.until(lambda s: self.text(s).get(label) == value, 5, what)

    def push(self, key, seconds):
        """Holds the key down for that long."""
        hold_key_until(self.screen, key, lambda: time.sleep(seconds) or True, seconds + 5)

    def wait(self, problems_of, timeout, what):
        return wait_screen(self.screen, self.window, problems_of, timeout, what)

    def settled(self, what):
        """A shot once the player has stopped, its view checked whole, and its status."""
        time.sleep(0.3)
        shot = self.wait(self.problems, 5, what)
        return shot, self.status(shot)

    def hold(self, key, label, test, timeout):
        """Holds the arrow key until the status pair under label passes test."""
        def reached():
            pair = self.status(self.screen.shot(self.window)).get(label)
            return pair if pair is not None and test(pair) else None
        return hold_key_until(self.screen, key, reached, timeout)

    def until(self, predicate, timeout, what):
        return wait_for(lambda: shot_if(self.screen.shot(self.window), predicate), timeout, what)


def check_start(views, art):
    """The first view, checked whole with the named features and the texts;
    returns its status."""
    shot = views.wait(lambda s: (views.problems(s) + feature_problems(s, art, views.glyphs) +
                                 text_problems(s)), 15, "the level, minimap, player and texts")
    status = views.status(shot)
    camera = status["Camera"]
    ok("camera at %s centred on the player at %s; the level area is the level seen from there, "
       "clipped to the area; the minimap frames the view and marks the player" %
       (camera, status["Player"]))
    corner = view_corner(camera)
    ok("all three map layers, the flipped sign, the minimap and the player drawn")
    flipped_tip = (FLIPPED_SIGN[0] * TILE + 28 - corner[0], FLIPPED_SIGN[1] * TILE + 11 - corner[1])
    check(shot.getpixel(flipped_tip)[:3] != art.WOOD[:3], "the flipped sign still points right")
    ok("the flipped sign points left")
    ok("text aligned by LEFT, HCENTER, RIGHT, TOP, VCENTER and BOTTOM at their anchors")
    return status


def size(box):
    return box[2] - box[0], box[3] - box[1]


def check_zoom(views, art):
    """Zoomed in twice (to twice the size) the player's tunic is twice as
    large and still at the area's centre, and the minimap's frame half as
    large; zoomed out again, the view is as before."""
    before, _ = views.settled("the view before zooming")
    views.press(ZOOM_IN, "Zoom", "141%", "the zoom one step in")
    shot = views.press(ZOOM_IN, "Zoom", "200%", "the zoom two steps in")
    tunic, tunic_before = player_box(shot, art), player_box(before, art)
    frame, frame_before = (extent(s, minimap_region(art), {WHITE}) for s in (shot, before))
    check(all(abs(size(tunic)[i] - 2 * size(tunic_before)[i]) <= 2 for i in (0, 1)),
          "zoomed in, the tunic spans %r; before, %r" % (tunic, tunic_before))
    check(abs((tunic[0] + tunic[2]) / 2 - AREA[0] / 2) <= 3,
          "zoomed in, the player left the area's centre: tunic at %r" % (tunic,))
    check(all(abs(2 * size(frame)[i] - size(frame_before)[i]) <= 2 for i in (0, 1)),
          "zoomed in, the minimap's frame spans %r; before, %r" % (frame, frame_before))
    ok("PageUp twice zooms to 200%%: the tunic grows from %r to %r pixels, the minimap's frame "
       "shrinks from %r to %r" % (size(tunic_before), size(tunic), size(frame_before), size(frame)))
    views.press(ZOOM_OUT, "Zoom", "141%", "the zoom one step out")
    views.press(ZOOM_OUT, "Zoom", "100%", "the zoom back at 100%")
    views.settled("the view zoomed back out")
    ok("PageDown twice zooms back to 100%, the view as before")


def check_turn(views, art):
    """Turned by 15 degrees, the minimap's frame is the view's corners: no
    longer along the minimap's sides, so it spans more than the unturned
    frame both ways; Home turns the view back."""
    before, _ = views.settled("the view before turning")
    shot = views.press(TURN, "Turn", "15", "the view turned by 15 degrees")
    frame, frame_before = (extent(s, minimap_region(art), {WHITE}) for s in (shot, before))
    check(all(size(frame)[i] > size(frame_before)[i] + 4 for i in (0, 1)),
          "turned, the minimap's frame spans %r; unturned, %r" % (frame, frame_before))
    ok("R turns the view: the minimap's frame, turned, spans %r instead of %r" %
       (size(frame), size(frame_before)))
    views.press(RESET_VIEW, "Turn", "0", "the view turned back")
    views.settled("the view turned back")
    ok("Home turns the view back")


def debug_colours_in(shot):
    """The debug view's outline colours that the level area shows."""
    return [what for what, colour in DEBUG_COLOURS.items()
            if extent(shot, LEVEL_AREA, {colour}) is not None]


def check_debug_view(views):
    """F1 draws the debug outlines: every one of their colours appears in the
    level area; F1 again takes them all away."""
    views.screen.key(DEBUG)
    views.until(lambda s: len(debug_colours_in(s)) == len(DEBUG_COLOURS), 5,
                "the debug view's outlines (%s)" % ", ".join(DEBUG_COLOURS))
    ok("F1 outlines the sprites' boxes, the solid cells near the player and the triggers")
    views.screen.key(DEBUG)
    views.wait(lambda s: views.problems(s) + debug_colours_in(s), 5,
               "the level without the debug outlines")
    ok("F1 again hides them")


def walk_into_slime(views, art, start):
    """Up into reach of the slime's lane, where it touches the player in
    passing; returns the window as it looked during the collision."""
    # A player whose frame's top lies within a cell of the lane touches the
    # slime. The key is let go half a cell below the lane; the player stops a
    # little further up, once the key-up has arrived.
    views.hold("Up", "Player", lambda p: p[1] <= SLIME_LANE_Y + TILE // 2, 10)
    _, status = views.settled("the view after walking up")
    moved, camera = status["Player"], status["Camera"]
    check(moved[0] == start["Player"][0],
          "Up moved the player sideways: %r -> %r" % (start["Player"], moved))
    check(SLIME_LANE_Y - TILE <= moved[1] <= SLIME_LANE_Y + TILE,
          "the player stopped out of the slime's reach: at %r" % (moved,))
    check(camera[1] < start["Camera"][1], "the camera did not follow the player up")
    ok("holding Up walks the player up (y from %d to %d), the camera with it (y from %d to %d)" %
       (start["Player"][1], moved[1], start["Camera"][1], camera[1]))

    hit = views.until(lambda s: player_hit(s, art), 20, "the player's hit frames")
    ok("a slime touching the player switches it to its hit frames")
    views.until(lambda s: player_normal(s, art), 20,
                "the player's normal frames after the slime has passed")
    ok("parted, the player shows its normal frames again")
    return hit


def scroll_right(views, art):
    """Holding Right moves the camera and the level under a player that
    stays at the level area's centre."""
    before, status = views.settled("the view before scrolling")
    camera = status["Camera"]
    views.hold("Right", "Camera", lambda c: c[0] >= camera[0] + 5 * TILE, 10)
    shot, status = views.settled("the view after scrolling right")
    scrolled = status["Camera"]
    check(scrolled[0] > camera[0] and scrolled[1] == camera[1],
          "holding Right moved the camera from %r to %r" % (camera, scrolled))
    check(ImageChops.difference(before.crop(LEVEL_AREA), shot.crop(LEVEL_AREA)).getbbox(),
          "the level area did not change")
    box = player_box(shot, art)
    check(abs((box[0] + box[2]) / 2 - AREA[0] / 2) <= 2,
          "the player left the area's centre: tunic at %r" % (box,))
    ok("holding Right scrolls the view (camera x from %d to %d) with the player at the area's "
       "centre" % (camera[0], scrolled[0]))


def solid(art, col, row):
    """Whether the player cannot enter the level cell: a solid prop, or solid
    ground (water) that no deck (the bridge) covers."""
    if art.PROPS[row][col] in art.SOLID_PROPS:
        return True
    return art.GROUND[row][col] in art.SOLID_GROUND and art.BRIDGE[row][col] not in art.DECK_PROPS


def feet_cells(start, size):
    """The cells a box from start that long covers along one axis."""
    return range(start // TILE, (start + size - 1) // TILE + 1)


def stop_right(art, player):
    """The player's x once walking right has put its feet against the first
    solid cell in their way."""
    rows = feet_cells(player[1] + FEET[1], FEET[3])
    col = next(c for c in range((player[0] + FEET[0]) // TILE + 1, art.COLUMNS)
               if any(solid(art, c, r) for r in rows))
    return col * TILE - FEET[0] - FEET[2]


def stop_down(art, player):
    """The same for walking down: the player's y."""
    cols = feet_cells(player[0] + FEET[0], FEET[2])
    row = next(r for r in range((player[1] + FEET[1]) // TILE + 1, art.ROWS)
               if any(solid(art, c, r) for c in cols))
    return row * TILE - FEET[1] - FEET[3]


def check_stopped(views, key, status, what):
    """Holding the key on does not move the player past where it stopped."""
    views.push(key, 0.5)
    _, after = views.settled("the view after pushing %s on" % what)
    check(after["Player"] == status["Player"],
          "the player went on from %r to %r %s" % (status["Player"], after["Player"], what))


def walk_to_corner(views, art):
    """On to the level's right edge, where the border's trees stop the
    player, with the camera at the map's edge; then down until the lake's
    water stops it, with the camera in the bottom-right corner."""
    level = level_size(art)
    _, status = views.settled("the view before walking to the right edge")
    stop = stop_right(art, status["Player"])
    views.hold("Right", "Player", lambda p: p[0] >= stop, 15)
    _, status = views.settled("the view at the level's right edge")
    check(status["Player"][0] == stop, "the player stopped at x = %d, expected x = %d against the "
          "trees" % (status["Player"][0], stop))
    check(status["Camera"][0] == level[0] - AREA[0] // 2,
          "camera %r at the right edge" % (status["Camera"],))
    check_stopped(views, "Right", status, "against the trees")
    ok("the camera stops at the map's right edge (x = %d) and the player against the border's "
       "solid trees (x = %d)" % (status["Camera"][0], stop))

    stop = stop_down(art, status["Player"])
    views.hold("Down", "Player", lambda p: p[1] >= stop, 15)
    _, status = views.settled("the view in the level's bottom-right corner")
    check(status["Player"][1] == stop, "the player stopped at y = %d, expected y = %d at the "
          "water" % (status["Player"][1], stop))
    check(status["Camera"] == (level[0] - AREA[0] // 2, level[1] - AREA[1] // 2),
          "camera %r in the bottom-right corner" % (status["Camera"],))
    check_stopped(views, "Down", status, "into the water")
    ok("the player stops at the lake's solid water (y = %d); the camera stops at both edges, %r" %
       (stop, status["Camera"]))


def main_session(binary, root, display, screen, art):
    """Returns the window as it looked while a slime touched the player."""
    program = Program(binary, os.path.join(root, "bin"), display)
    try:
        window = wait_for(lambda: full_window(screen, program), 15, "a window of %dx%d" % WINDOW)
        check(window.get_wm_name() == TITLE, "title %r" % window.get_wm_name())
        ok("window %r of %dx%d" % (TITLE, WINDOW[0], WINDOW[1]))

        views = Views(screen, window, art, root)
        start = check_start(views, art)
        screen.point_at(window)  # keys go to the window under the pointer
        check_zoom(views, art)
        check_turn(views, art)
        check_debug_view(views)
        hit = walk_into_slime(views, art, start)
        scroll_right(views, art)
        walk_to_corner(views, art)

        screen.key("Escape")
        status = program.wait_exit()
        check(status == 0, "Escape ended with status %d" % status)
        quiet_log(program)
        ok("Escape ends with status 0; no load errors or warnings logged")
        return hit
    finally:
        program.stop()


def close_session(binary, bin_dir, display, screen):
    program = Program(binary, bin_dir, display)
    try:
        window = wait_for(lambda: full_window(screen, program), 15, "a window of %dx%d" % WINDOW)
        screen.ask_to_close(window)
        status = program.wait_exit()
        check(status == 0, "closing ended with status %d" % status)
        ok("closing the window ends with status 0")
    finally:
        program.stop()


def away_from_bin_session(binary, empty_dir, display):
    program = Program(binary, empty_dir, display)
    try:
        status = program.wait_exit()
        check(status == 1, "status %d without data" % status)
        check(NO_DATA_LINE in program.lines(), "no hint about bin/: %r" % program.lines())
        ok("started away from bin/: %r, status 1" % NO_DATA_LINE)
    finally:
        program.stop()


def main():
    args = sys.argv[1:]
    save_shot = None
    if len(args) == 4 and args[2] == "--save-shot":
        save_shot = os.path.abspath(args[3])
        args = args[:2]
    if len(args) != 2:
        print(__doc__)
        return 2
    binary, root = os.path.abspath(args[0]), os.path.abspath(args[1])
    art = load_art(root)

    empty = tempfile.mkdtemp(prefix="showcase-e2e-")

    def sessions(display, screen):
        hit = main_session(binary, root, display, screen, art)
        close_session(binary, os.path.join(root, "bin"), display, screen)
        away_from_bin_session(binary, empty, display)
        if save_shot:
            hit.save(save_shot)
            ok("window during the collision saved to %s" % save_shot)

    try:
        return run_on_private_display(sessions, "all showcase end-to-end checks passed")
    finally:
        shutil.rmtree(empty, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
