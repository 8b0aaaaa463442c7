#!/usr/bin/python3
"""End-to-end runs of the showcase on a private X server.

    showcase_e2e.py <showcase binary> <project root> [--save-shot FILE]

Runs the real program from the project's bin/ directory (its working
directory by design) on its own Xvfb, reads the window back and checks
pixels whose colours come from scripts/make_showcase_art.py, which drew the
art: every layer of the TMX level, the flipped sign, the minimap, the player,
and where the bitmap font put each aligned text. Then it walks the player up
into a slime's lane with the arrow key, waits for the collision to show the
hit frames and for them to go when the two part, and ends with Escape.

Runs: the main session; closing the window; started away from bin/.
--save-shot writes the window as it looked during the collision, once every
check has passed (scripts/screenshots.sh makes docs/showcase.png this way). Needs Debian's /usr/bin/python3 (python3-pil,
python3-xlib) and Xvfb; the X helpers are in xsession.py.
"""
import os
import shutil
import sys
import tempfile
import time

from PIL import Image, ImageChops
from Xlib import X, XK
from Xlib.error import XError
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, Program, check, ok, run_on_private_display, wait_for  # noqa: E402

WINDOW = (800, 600)
TITLE = "Quimbara Showcase"
TILE = 32
LEVEL_AREA = (0, 0, 640, 448)  # where the level and its sprites are drawn
MINIMAP = (640, 40)  # the minimap's top-left corner; one 8-pixel cell per level cell
WHITE = (255, 255, 255)
NO_DATA_LINE = "Showcase: data files missing; run it from the bin/ directory"


def load_art(root):
    sys.path.insert(0, os.path.join(root, "scripts"))
    import make_showcase_art
    return make_showcase_art


def level_pixel(col, row, dx, dy):
    """Window pixel at (dx, dy) inside the tile of level cell (col, row)."""
    return col * TILE + dx, row * TILE + dy


def minimap_pixel(col, row):
    return MINIMAP[0] + col * 8 + 4, MINIMAP[1] + row * 8 + 4


def pixel_table(art):
    """(what, window pixel, colour it must have) for cells no slime walks over."""
    return [
        ("ground layer (CSV, external .tsx): grass", level_pixel(5, 2, 16, 16), art.GRASS),
        ("ground layer: pond water", level_pixel(15, 8, 16, 16), art.WATER),
        ("props layer (embedded tileset): tree over grass", level_pixel(0, 0, 16, 16), art.LEAF),
        ("props layer: sign pointing right, arrow head", level_pixel(8, 2, 28, 11), art.WOOD),
        ("props layer: flipped sign, board's left end", level_pixel(12, 2, 3, 11), art.WOOD),
        ("bridge layer (base64): lily pad on the water", level_pixel(16, 7, 12, 18), art.LILY),
        ("minimap: pond water", minimap_pixel(15, 8), art.WATER),
        ("minimap: tree in the corner", minimap_pixel(0, 0), art.LEAF),
        ("player on the plaza, tunic", level_pixel(5, 7, 16, 20), art.TUNIC),
    ]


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


def extent(shot, region, colours):
    """Smallest box (x0, y0, x1, y1), end exclusive, in window coordinates,
    holding the region's pixels of the given colours; None when there are none."""
    area = shot.crop(region).convert("RGB")
    mask = Image.new("L", area.size, 0)
    for colour in colours:
        # Pixels equal to the colour differ from it by 0 in all three channels.
        difference = ImageChops.difference(area, Image.new("RGB", area.size, colour[:3]))
        exact = difference.convert("L", (1, 1, 1, 0)).point(lambda v: 255 if v == 0 else 0)
        mask = ImageChops.lighter(mask, exact)
    box = mask.getbbox()
    if box is None:
        return None
    return box[0] + region[0], box[1] + region[1], box[2] + region[0], box[3] + region[1]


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


def pixel_problems(shot, table):
    px = shot.load()
    return ["%s: %s is %s, expected %s" % (what, xy, px[xy][:3], colour[:3])
            for what, xy, colour in table if px[xy][:3] != colour[:3]]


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


# The tunic's first row within the player's frame (one lower on the frames
# that bob).
TUNIC_TOP = 15


def player_box(shot, art):
    """Where the player's tunic is, normal or hit; None when it is not seen."""
    return extent(shot, LEVEL_AREA, {art.TUNIC[:3], art.TUNIC_HIT[:3]})


def player_above(shot, art, y):
    """The player's box when its tunic's top is at y or above; else None."""
    box = player_box(shot, art)
    return box if box is not None and box[1] <= y else None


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

def main_session(binary, bin_dir, display, screen, art):
    """Returns the window as it looked while a slime touched the player."""
    program = Program(binary, bin_dir, display)
    try:
        window = wait_for(lambda: full_window(screen, program), 15, "a window of %dx%d" % WINDOW)
        check(window.get_wm_name() == TITLE, "title %r" % window.get_wm_name())
        ok("window %r of %dx%d" % (TITLE, WINDOW[0], WINDOW[1]))

        table = pixel_table(art)
        shot = wait_screen(screen, window, lambda s: pixel_problems(s, table) + text_problems(s), 15,
                           "the level, minimap, player and texts")
        ok("all three map layers, the flipped sign, the minimap and the player drawn")
        flipped_tip = level_pixel(12, 2, 28, 11)
        check(shot.getpixel(flipped_tip)[:3] != art.WOOD[:3], "the flipped sign still points right")
        ok("the flipped sign points left")
        ok("text aligned by LEFT, HCENTER, RIGHT, TOP, VCENTER and BOTTOM at their anchors")

        start = player_box(shot, art)
        screen.point_at(window)  # keys go to the window under the pointer
        # Up into reach of the slime that patrols row 4 (y = 128): a player
        # whose frame's top lies between y = 96 and 160 touches it in passing.
        # The key is let go with the player's frame top near 145, and the
        # player stops a little further up, once the key-up has arrived.
        hold_key_until(screen, "Up", lambda: player_above(screen.shot(window), art, 145 + TUNIC_TOP),
                       10)
        time.sleep(0.3)
        moved = player_box(screen.shot(window), art)
        check(moved is not None and moved[0] == start[0],
              "Up moved the player sideways: %r -> %r" % (start, moved))
        check(96 + TUNIC_TOP <= moved[1] <= 160 + TUNIC_TOP + 1,
              "the player stopped out of the slime's reach: tunic at %r" % (moved,))
        ok("holding Up walks the player up (tunic from y = %d to %d)" % (start[1], moved[1]))

        hit = wait_for(lambda: shot_if(screen.shot(window), lambda s: player_hit(s, art)), 20,
                       "the player's hit frames")
        ok("a slime touching the player switches it to its hit frames")
        wait_for(lambda: shot_if(screen.shot(window), lambda s: player_normal(s, art)), 20,
                 "the player's normal frames after the slime has passed")
        ok("parted, the player shows its normal frames again")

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
    bin_dir = os.path.join(root, "bin")

    def sessions(display, screen):
        hit = main_session(binary, bin_dir, display, screen, art)
        close_session(binary, bin_dir, display, screen)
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
