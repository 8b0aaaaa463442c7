#!/usr/bin/python3
"""The web pages in a real browser: headless Chromium (software WebGL)
driven through the DevTools protocol, the pages served from build-web/.

    web_pages.py <desktop quimbara binary> <build-web folder> <project root>

Checks: every page loads with no error in its console (console errors,
uncaught exceptions, failed requests); the demo's first frame (the dog's
first frame at x = 0 over the sky) equals the desktop demo's first frame,
read from its window on a private Xvfb; the demo's log lines reach the
console; arrow presses walk and turn the dog; the showcase's level area is
the level's picture seen from the camera its status lines give (as the
desktop showcase's test checks it), before and after the player walks right
and the level scrolls left under the camera; the viewer draws a
fixture map chosen in its file input (with its pictures, or as one zip) as
tmxrender draws it, lists its layers as check boxes that hide them as
tmxrender's --hide-layer does, moves with a drag, zooms with the wheel,
runs animations, and refuses broken maps with their reason shown, keeping
the map it showed; viewer_checks.py drives the viewer further as a user
does (folders, loose files and zips of maps whose files live in other
folders, refusals, layer boxes, Home, the inspector, reloading, worlds,
and the real maps of ../shared/real_maps when they are there);
the viewer draws maps of text objects as tmxrender draws them (the fonts
the page packs, families resolved by a table, against fontconfig's on
the desktop).

Needs Debian's /usr/bin/python3 (python3-pil, python3-xlib, python3-websocket),
Xvfb and chromium.
"""
import glob
import math
import os
import subprocess
import sys
import tempfile
import time
import shutil
import xml.etree.ElementTree as ElementTree
import zipfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from browser import Browser, BrowserFailure, PageServer  # noqa: E402
from demo_e2e import Expected, differing_pixels, three_levels_below  # noqa: E402
import showcase_e2e  # noqa: E402
from xsession import Failure, Program, check, ok, run_on_private_display, wait_for  # noqa: E402
import viewer_checks  # noqa: E402

LEFT, RIGHT = ("ArrowLeft", 37), ("ArrowRight", 39)
# The showcase's level area (layout::AREA_WIDTH x AREA_HEIGHT at the top left).
AREA = (0, 0, 640, 448)


def no_errors(page, what):
    page.pump(0.5)
    check(not page.errors, "%s: errors in the console: %r" % (what, page.errors))
    ok("%s: no error in the console" % what)


# --- the demo ----------------------------------------------------------------

def desktop_first_frame(binary, cwd, display, screen, expected):
    """The desktop demo's window while it shows the dog's first frame at x = 0."""
    demo = Program(binary, cwd, display)
    try:
        # The window is final once the sheet is loaded.
        demo.wait_line("FIM.")
        window = screen.wait_window(demo.process.pid)
        return wait_for(lambda: (lambda s: s if expected.character_at(s, 0) == (0, False) else None)(
            screen.shot(window)), 15, "the desktop demo's first frame")
    finally:
        demo.stop()


def wait_dog(page, expected, x, mirrored, what):
    """Waits until the canvas shows the dog at (x, 200), mirrored or not."""
    def shown():
        found = expected.character_at(page.element_shot("#canvas"), x)
        return found if found is not None and found[1] == mirrored else None
    try:
        return wait_for(shown, 15, what)
    except Failure:
        page.element_shot("#canvas").save(os.path.join(tempfile.gettempdir(), "demo-web-last.png"))
        raise


def demo_session(browser, url, desktop, expected):
    page = browser.open(url + "demo.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the demo to run")
        check(page.evaluate("document.title") == "Quimbara", "title %r" % page.evaluate("document.title"))
        first = wait_for(lambda: (lambda s: s if expected.character_at(s, 0) == (0, False) else None)(
            page.element_shot("#canvas")), 15, "the page's first frame")
        check(first.size == desktop.size, "canvas %r, desktop window %r" % (first.size, desktop.size))
        differ = differing_pixels(first, desktop, threshold=0)
        if differ:
            first.save(os.path.join(tempfile.gettempdir(), "demo-web-first.png"))
        check(differ == 0, "the page's first frame differs from the desktop's in %d pixels" % differ)
        ok("the demo page's first frame equals the desktop demo's, pixel for pixel")
        lines = [text for kind, text in page.console if kind == "log"]
        check(lines[:3] == ["Iniciando...", "Janela Inicializada !", "Largura: 1024 - Altura: 768"]
              and "FIM." in lines, "the demo's lines in the console: %r" % lines[:10])
        ok("the demo's log lines are in the console")

        for _ in range(5):
            page.key(*RIGHT)
        wait_dog(page, expected, 5, False, "the dog at x = 5 after five Right presses")
        for _ in range(2):
            page.key(*LEFT)
        wait_dog(page, expected, 3, True, "the dog at x = 3, facing left, after two Left presses")
        ok("arrow presses walk the dog and turn it")
        no_errors(page, "demo.html")
    finally:
        page.close()


# --- the showcase ---------------------------------------------------------------

def horizontal_shift(before, after, largest=320):
    """The shift s > 0 for which after[x] best matches before[x + s] over
    the level area, and the share of matching pixels then."""
    left, top, right, bottom = AREA
    best = (0, 0.0)
    for s in range(1, largest):
        a = after.crop((left, top, right - s, bottom))
        b = before.crop((left + s, top, right, bottom))
        same = 1 - differing_pixels(a, b, threshold=0) / float(a.size[0] * a.size[1])
        if same > best[1]:
            best = (s, same)
    return best


class ShowcaseViews:
    """What the desktop showcase's test knows of a right view: the level
    area is the level's picture (put together from the art's tiles) seen
    from the camera the status lines give, clipped to the area, with the
    player and the minimap where they belong."""

    def __init__(self, root):
        self.art = showcase_e2e.load_art(root)
        self.picture = showcase_e2e.level_picture(self.art)
        self.glyphs = showcase_e2e.glyph_table(root)

    def problems(self, shot):
        return showcase_e2e.view_problems(shot.convert("RGB"), self.art, self.picture, self.glyphs)

    def wait_right(self, page, what):
        last = []

        def right():
            shot = page.element_shot("#canvas")
            last[:] = self.problems(shot)
            return None if last else shot
        try:
            return wait_for(right, 15, what)
        except Failure:
            raise Failure("%s: %s" % (what, "; ".join(last)))


def showcase_session(browser, url, root):
    views = ShowcaseViews(root)
    page = browser.open(url + "showcase.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the showcase to run")
        page.pump(1)
        before = views.wait_right(page, "the showcase's first view")
        ok("the showcase's level area is the level seen from the camera, the player and the "
           "minimap where they belong")
        page.key_down(*RIGHT)
        page.pump(1.5)
        page.key_up(*RIGHT)
        page.pump(0.3)
        after = views.wait_right(page, "the showcase's view after walking right")
        shift, same = horizontal_shift(before, after)
        check(shift >= 8 and same >= 0.9,
              "the level did not scroll left: best shift %d px with %.1f %% alike" % (shift, 100 * same))
        ok("the showcase scrolls %d px as the player walks right (%.1f %% of the area alike), "
           "the view still the level's" % (shift, 100 * same))
        no_errors(page, "showcase.html")
    finally:
        page.close()


# --- the map viewer -------------------------------------------------------------

EDITOR_MAPS = "tests/data/render/editor"
VIEWER_MAP = "features_orthogonal.tmx"  # every kind of layer, a group, no background
ANIMATED_MAP = "animation.tmx"
# Share of a map's pixels that may differ from tmxrender's picture.
MOST_DIFFERING = 0.005


def tmxrender(binary, map_file, out, hidden=()):
    command = [binary, map_file, out]
    for name in hidden:
        command += ["--hide-layer", name]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return Image.open(out).convert("RGBA")


def layer_names(map_file):
    """The map's layers depth first, as the viewer lists them."""
    kinds = ("layer", "objectgroup", "imagelayer", "group")
    names = []

    def walk(element):
        for child in element:
            if child.tag in kinds:
                names.append(child.get("name", ""))
                walk(child)
    walk(ElementTree.parse(map_file).getroot())
    return names


def check_picture(shot, reference, what):
    """The canvas holds the reference picture where the first view puts it
    (its middle at the canvas's), over the viewer's clear colour (read
    where the map does not reach)."""
    clear = shot.getpixel((shot.size[0] - 1, shot.size[1] - 1))
    expected = Image.new("RGBA", reference.size, clear + (255,))
    expected.alpha_composite(reference)
    x, y = viewer_checks.home_corner(reference.size)
    region = shot.crop((x, y, x + reference.size[0], y + reference.size[1]))
    differ = differing_pixels(region, expected.convert("RGB"), threshold=2)
    share = differ / float(reference.size[0] * reference.size[1])
    if share > MOST_DIFFERING:
        region.save(os.path.join(tempfile.gettempdir(), "viewer-web-shot.png"))
    check(share <= MOST_DIFFERING, "%s: %.2f %% of the map's pixels differ from tmxrender's"
          % (what, 100 * share))
    ok("%s: as tmxrender draws it (%d of %d pixels differ)"
       % (what, differ, reference.size[0] * reference.size[1]))


def choose(page, paths):
    """Chooses files in the viewer's file input and waits for the load."""
    page.set_files("#files", paths)
    page.wait_for("window.quimbaraLoading !== undefined", 10, "the page to take the files")
    page.evaluate("window.quimbaraLoading.then(() => { window.quimbaraLoading = undefined; })")
    page.pump(0.3)


def problem_shown(page):
    return page.evaluate("(e => e.hidden ? '' : e.textContent)(document.getElementById('problem'))")


def drag(page, start, end):
    box = page.evaluate("(r => [r.left, r.top])(document.getElementById('canvas').getBoundingClientRect())")
    points = [start, ((start[0] + end[0]) / 2, (start[1] + end[1]) / 2), end]
    page.call("Input.dispatchMouseEvent", type="mousePressed", x=box[0] + start[0],
              y=box[1] + start[1], button="left", clickCount=1)
    for x, y in points[1:]:
        page.call("Input.dispatchMouseEvent", type="mouseMoved", x=box[0] + x, y=box[1] + y,
                  button="left", buttons=1)
    page.call("Input.dispatchMouseEvent", type="mouseReleased", x=box[0] + end[0],
              y=box[1] + end[1], button="left", clickCount=1)
    page.pump(0.3)


def viewer_session(browser, url, render, root, work):
    folder = os.path.join(root, EDITOR_MAPS)
    pictures = sorted(glob.glob(os.path.join(folder, "*.png")))
    map_file = os.path.join(folder, VIEWER_MAP)
    reference = tmxrender(render, map_file, os.path.join(work, "reference.png"))
    page = browser.open(url + "viewer.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the viewer to run")
        # The animation clock stays at 0, where tmxrender draws.
        page.evaluate("document.getElementById('animate').click()")

        choose(page, [map_file] + pictures)
        check(problem_shown(page) == "", "the map was refused: %r" % problem_shown(page))
        shown = page.element_shot("#canvas")
        check_picture(shown, reference, VIEWER_MAP + " chosen with its pictures")

        boxes = page.evaluate("Array.from(document.querySelectorAll('#layers input'))"
                              ".map(b => [b.dataset.layer, b.checked])")
        check(boxes == [[name, True] for name in layer_names(map_file)], "layer boxes %r" % boxes)
        page.evaluate("document.querySelector('#layers input[data-layer=\"tinted\"]').click()")
        page.pump(0.3)
        check_picture(page.element_shot("#canvas"),
                      tmxrender(render, map_file, os.path.join(work, "hidden.png"), ["tinted"]),
                      "the group 'tinted' unchecked")
        page.evaluate("document.querySelector('#layers input[data-layer=\"tinted\"]').click()")
        page.pump(0.3)

        archive = os.path.join(work, "map.zip")
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
            z.write(map_file, "maps/" + VIEWER_MAP)
            for picture in pictures:
                z.write(picture, "maps/" + os.path.basename(picture))
        choose(page, [archive])
        check(problem_shown(page) == "", "the zip was refused: %r" % problem_shown(page))
        check_picture(page.element_shot("#canvas"), reference, VIEWER_MAP + " in a zip")
        shown = page.element_shot("#canvas")

        broken = os.path.join(work, "broken.tmx")
        with open(broken, "w") as f:
            f.write('<?xml version="1.0"?>\n<map orientation="orthogonal" width="2"')
        damaged = os.path.join(work, "damaged.zip")
        with open(archive, "rb") as f:
            data = bytearray(f.read())
        data[40:60] = bytes(20)  # inside the first member's deflated data
        with open(damaged, "wb") as f:
            f.write(data)
        for files, reason in (([broken], "not well-formed"),
                              ([map_file], "cannot be loaded"),
                              ([damaged], "damaged")):
            choose(page, files)
            problem = problem_shown(page)
            check(reason in problem, "refusing %s: the page shows %r"
                  % (os.path.basename(files[0]), problem))
            check(differing_pixels(page.element_shot("#canvas"), shown, threshold=0) == 0,
                  "refusing %s changed the picture" % os.path.basename(files[0]))
            ok("%s refused with its reason shown (%r), the map before kept"
               % (os.path.basename(files[0]), problem))

        drag(page, (300, 300), (350, 330))
        moved = page.element_shot("#canvas")
        x, y = viewer_checks.home_corner(reference.size)
        check(differing_pixels(moved.crop((x + 50, y + 30, x + 50 + reference.size[0],
                                           y + 30 + reference.size[1])),
                               shown.crop((x, y, x + reference.size[0], y + reference.size[1])),
                               threshold=0) == 0,
              "a drag of (50, 30) did not move the map by (50, 30)")
        ok("a drag moves the map with the pointer")
        box = page.evaluate("(r => [r.left, r.top])(document.getElementById('canvas').getBoundingClientRect())")
        page.call("Input.dispatchMouseEvent", type="mouseWheel", x=box[0] + x + 50,
                  y=box[1] + y + 30, deltaX=0, deltaY=-100)
        page.pump(0.3)
        check(page.evaluate("document.getElementById('zoom').textContent") == "Zoom 141 %",
              "the wheel: %r" % page.evaluate("document.getElementById('zoom').textContent"))
        zoomed = page.element_shot("#canvas")
        # The point under the pointer, the map's corner, stays where it was.
        check(zoomed.getpixel((x + 52, y + 32)) == moved.getpixel((x + 52, y + 32)) and
              differing_pixels(zoomed, moved) > 0, "the wheel did not zoom about the pointer")
        ok("the wheel zooms about the pointer")

        page.evaluate("document.getElementById('animate').click()")
        choose(page, [os.path.join(folder, ANIMATED_MAP)] + pictures)
        check(problem_shown(page) == "", "the animated map was refused: %r" % problem_shown(page))
        # Shots at uneven times, so that they cannot all fall on one phase
        # of the animations' cycles; on a busy machine the page's frames
        # come late, so the shots go on for up to ten seconds.
        first = page.element_shot("#canvas")
        changed = False
        pauses = (0.07, 0.11, 0.13, 0.17, 0.19, 0.23, 0.29, 0.31)
        deadline = time.monotonic() + 10
        while not changed and time.monotonic() < deadline:
            for pause in pauses:
                page.pump(pause)
                if differing_pixels(page.element_shot("#canvas"), first) > 0:
                    changed = True
                    break
        check(changed, "the animated map did not change")
        ok("animations run")
        no_errors(page, "viewer.html")
    finally:
        page.close()


# The parallax map (scripts/make_render_fixtures.py): its parallax origin,
# and each layer's offset and parallax factor (with its group's).
PARALLAX_MAP = "parallax.tmx"
PARALLAX_ORIGIN = (40, 30)
SKY = ((3, 5), (0.5, 0.75))
FAR = ((20, -8), (0.5, 1.25))
# The tile objects' pictures: their tile, and their top-left corners on the
# pixel edge nearest their half-pixel ones (a half rounding right and down).
HALF_PIXEL_OBJECTS = [(2, (11, 15)), (3, (61, 65)), (4, (100, 45))]


def parallax_picture(folder, size, view):
    """What the canvas must show of the parallax map when the map pixel
    `view` is at its top-left corner, by the editor's rule: a layer stands
    at its offset plus (1 - f) times the view centre's distance from the
    parallax origin (that shift taken to the nearest whole pixel, a half
    rounding up), f its parallax factor; the repeated picture "sky"
    fills the view, the floor covers the map (128 x 96), the picture "far"
    and the tile objects lie on top."""
    picture = Image.open(os.path.join(folder, "picture.png")).convert("RGBA")
    tiles = Image.open(os.path.join(folder, "tiles16.png")).convert("RGBA")
    centre = (view[0] + size[0] / 2.0, view[1] + size[1] / 2.0)

    def place(layer):
        (ox, oy), (fx, fy) = layer
        x = ox + math.floor((1 - fx) * (centre[0] - PARALLAX_ORIGIN[0]) + 0.5) - view[0]
        y = oy + math.floor((1 - fy) * (centre[1] - PARALLAX_ORIGIN[1]) + 0.5) - view[1]
        return x, y

    shown = Image.new("RGBA", size)
    sky_x, sky_y = place(SKY)
    w, h = picture.size
    for y in range(sky_y % h - h, size[1], h):
        for x in range(sky_x % w - w, size[0], w):
            shown.paste(picture, (x, y))
    floor = tiles.crop((0, 0, 16, 16))
    for y in range(0, 96, 16):
        for x in range(0, 128, 16):
            shown.paste(floor, (x - view[0], y - view[1]))
    shown.paste(picture, place(FAR))  # every picture here is opaque
    for tile, (x, y) in HALF_PIXEL_OBJECTS:
        shown.paste(tiles.crop((16 * tile, 0, 16 * tile + 16, 16)), (x - view[0], y - view[1]))
    return shown.convert("RGB")


def parallax_session(browser, url, root):
    """The viewer places the parallax map's layers as the editor does, for
    the view it first shows and after drags, beyond the map's top-left too, where the repeated
    picture fills the canvas; and the tile objects at half pixels where
    tmxrender and the editor put them."""
    folder = os.path.join(root, EDITOR_MAPS)
    page = browser.open(url + "viewer.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the viewer to run")
        choose(page, [os.path.join(folder, PARALLAX_MAP)]
               + sorted(glob.glob(os.path.join(folder, "*.png"))))
        check(problem_shown(page) == "", "the parallax map was refused: %r" % problem_shown(page))
        shot = page.element_shot("#canvas").convert("RGB")
        # The first view shows the map's picture from the canvas's corner:
        # the floor's top-left pixel tells which map pixel is there.
        floor = Image.open(os.path.join(folder, "tiles16.png")).convert("RGB").getpixel((0, 0))
        corner = next(((x, y) for y in range(shot.size[1]) for x in range(shot.size[0])
                       if shot.getpixel((x, y)) == floor), None)
        check(corner is not None, "the parallax map's floor is not shown")
        view = (-corner[0], -corner[1])
        for dx, dy in ((0, 0), (40, 24), (300, 200)):
            if (dx, dy) != (0, 0):
                drag(page, (400, 300), (400 + dx, 300 + dy))
                view = (view[0] - dx, view[1] - dy)
                shot = page.element_shot("#canvas").convert("RGB")
            expected = parallax_picture(folder, shot.size, view)
            differ = differing_pixels(shot, expected, threshold=2)
            if differ:
                shot.save(os.path.join(tempfile.gettempdir(), "viewer-parallax-shot.png"))
                expected.save(os.path.join(tempfile.gettempdir(), "viewer-parallax-expected.png"))
            check(differ == 0, "the parallax map seen from %r: %d pixels differ from where the "
                  "editor's rule puts its layers" % (view, differ))
            ok("the parallax map seen from %r: its layers and half-pixel tile objects where the "
               "editor puts them" % (view,))
        no_errors(page, "viewer.html with the parallax map")
    finally:
        page.close()


TEXT_MAPS = "tests/data/text"
# Every attribute of text objects, and turned ones on an isometric map.
VIEWER_TEXT_MAPS = ("attributes.tmx", "rotation.tmx", "isometric.tmx")


def viewer_text_session(browser, url, render, root, work):
    page = browser.open(url + "viewer.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the viewer to run")
        for name in VIEWER_TEXT_MAPS:
            map_file = os.path.join(root, TEXT_MAPS, name)
            reference = tmxrender(render, map_file, os.path.join(work, "text-" + name + ".png"))
            choose(page, [map_file])
            check(problem_shown(page) == "", "%s was refused: %r" % (name, problem_shown(page)))
            check_picture(page.element_shot("#canvas"), reference, name + "'s text objects")
        no_errors(page, "viewer (text objects)")
    finally:
        page.close()

def save_viewer_shot(browser, url, root, out):
    """The viewer page showing the showcase's level, for the README."""
    folder = os.path.join(root, "bin", "data", "maps")
    page = browser.open(url + "viewer.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the viewer to run")
        choose(page, [os.path.join(folder, name) for name in
                      ("showcase.tmx", "showcase_terrain.tsx", "showcase_terrain.png",
                       "showcase_props.png")])
        check(problem_shown(page) == "", "the showcase level was refused: %r" % problem_shown(page))
        page.pump(0.5)
        page.screenshot().save(out)
        ok("wrote " + out)
    finally:
        page.close()


def main():
    shot = None
    if len(sys.argv) == 7 and sys.argv[5] == "--save-shot":
        shot = os.path.abspath(sys.argv.pop())
        sys.argv.pop()
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    binary, render, pages, root = (os.path.abspath(a) for a in sys.argv[1:])
    expected = Expected(os.path.join(root, "bin", "data", "img", "char9.png"))
    work = tempfile.mkdtemp(prefix="quimbara-web-")
    server = PageServer(pages)
    browser = None
    try:
        cwd = three_levels_below(os.path.join(work, "project"))
        os.symlink(os.path.join(root, "bin"), os.path.join(work, "project", "bin"))

        def sessions(display, screen):
            nonlocal browser
            desktop = desktop_first_frame(binary, cwd, display, screen, expected)
            try:
                browser = Browser()
                demo_session(browser, server.url, desktop, expected)
                showcase_session(browser, server.url, root)
                viewer_session(browser, server.url, render, root, work)
                parallax_session(browser, server.url, root)
                viewer_checks.run(browser, server.url, render, root, work)
                viewer_text_session(browser, server.url, render, root, work)
                if shot:
                    save_viewer_shot(browser, server.url, root, shot)
            except BrowserFailure as failure:
                raise Failure(str(failure))

        return run_on_private_display(sessions, "all web page checks passed")
    finally:
        if browser is not None:
            browser.close()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
