#!/usr/bin/python3
"""The web pages in a real browser: headless Chromium (software WebGL)
driven through the DevTools protocol, the pages served from build-web/.

    web_pages.py <desktop quimbara binary> <build-web folder> <project root>

Checks: every page loads with no error in its console (console errors,
uncaught exceptions, failed requests); the demo's first frame (the dog's
first frame at x = 0 over the sky) equals the desktop demo's first frame,
read from its window on a private Xvfb; the demo's log lines reach the
console; arrow presses walk and turn the dog; the showcase's level scrolls
left under the camera when the player walks right.

Needs Debian's /usr/bin/python3 (python3-pil, python3-xlib, python3-websocket),
Xvfb and chromium.
"""
import os
import sys
import tempfile
import shutil

from PIL import ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from browser import Browser, BrowserFailure, PageServer  # noqa: E402
from demo_e2e import Expected, differing_pixels, three_levels_below  # noqa: E402
from xsession import Failure, Program, check, ok, run_on_private_display, wait_for  # noqa: E402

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


def showcase_session(browser, url):
    page = browser.open(url + "showcase.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the showcase to run")
        page.pump(1)
        before = page.element_shot("#canvas")
        page.key_down(*RIGHT)
        page.pump(1.5)
        page.key_up(*RIGHT)
        page.pump(0.3)
        after = page.element_shot("#canvas")
        shift, same = horizontal_shift(before, after)
        check(shift >= 8 and same >= 0.9,
              "the level did not scroll left: best shift %d px with %.1f %% alike" % (shift, 100 * same))
        ok("the showcase scrolls %d px as the player walks right (%.1f %% of the area alike)"
           % (shift, 100 * same))
        no_errors(page, "showcase.html")
    finally:
        page.close()


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    binary, pages, root = (os.path.abspath(a) for a in sys.argv[1:])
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
                showcase_session(browser, server.url)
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
