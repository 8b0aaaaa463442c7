#!/usr/bin/python3
"""End-to-end runs of the demo program on a private X server.

    demo_e2e.py <quimbara binary> <project root>

Starts its own Xvfb (so that windows of other tests running at the same time
cannot cover the demo's window), then runs the real program from a working
directory three levels below a directory whose bin/ is the project's, so the
program's "../../../bin/" prefix finds the character sheet. It reads the
program's standard output, finds its window by process id, sends key presses
through XTEST, reads the screen back and compares it with the sheet's frames
composited over the sky colour. Every wait polls with a time limit.

Runs: the main session (start-up lines, title, first frame, arrows, walk
cycle, resize, Escape); closing the window; the sheet missing; no window.
Needs Debian's /usr/bin/python3 (python3-pil, python3-xlib) and Xvfb.
"""
import os
import re
import shutil
import sys
import tempfile
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (  # noqa: E402
    Program, check, ok, run_on_private_display, unused_display, wait_for)

SKY = (150, 214, 232)  # the clear colour 0.59, 0.84, 0.91 in 8-bit channels
FRAME = 128
FRAME_ORIGINS = [(0, 4), (128, 4), (256, 4), (384, 4), (0, 132), (128, 132)]
START_Y = 200
SHEET_PATH = "../../../bin/data/img/char9.png"
# Pixels of a frame allowed to differ from the sheet (rasterisation edges);
# a frame and its mirror image differ in far more than this.
TOLERANCE = 16
# Lines written from "Iniciando..." to "FIM." when the sheet loads.
STARTUP_LINES = 8


# --- what the window should show -----------------------------------------------

def differing_pixels(a, b, threshold=3):
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > threshold else 0)
    return diff.histogram()[255]


class Expected:
    """The six frames of the sheet over the sky, as drawn and mirrored."""

    def __init__(self, sheet_file):
        sheet = Image.open(sheet_file).convert("RGBA")
        self.frames = {}
        for k, (ox, oy) in enumerate(FRAME_ORIGINS):
            frame = sheet.crop((ox, oy, ox + FRAME, oy + FRAME))
            for mirrored in (False, True):
                source = frame.transpose(Image.FLIP_LEFT_RIGHT) if mirrored else frame
                shown = Image.new("RGBA", (FRAME, FRAME), SKY + (255,))
                shown.alpha_composite(source)
                self.frames[(k, mirrored)] = shown.convert("RGB")
        for k in range(len(FRAME_ORIGINS)):
            check(differing_pixels(self.frames[(k, False)], self.frames[(k, True)]) > 20 * TOLERANCE,
                  "frame %d looks the same mirrored; the test could not tell the two apart" % k)

    def character_at(self, shot, x, y=START_Y):
        """(frame, mirrored) when the shot holds exactly one frame at (x, y) over
        plain sky and nothing else; None otherwise."""
        region = shot.crop((x, y, x + FRAME, y + FRAME))
        found = [key for key, image in self.frames.items()
                 if differing_pixels(region, image) <= TOLERANCE]
        if len(found) != 1:
            return None
        rest = shot.copy()
        rest.paste(SKY, (x, y, x + FRAME, y + FRAME))
        if differing_pixels(rest, Image.new("RGB", shot.size, SKY)) > 0:
            return None
        return found[0]


def only_sky(shot):
    return differing_pixels(shot, Image.new("RGB", shot.size, SKY)) == 0


def wait_character(screen, window, expected, x, mirrored, what, timeout=10):
    """Waits until the window shows the character at (x, 200) with the given
    mirroring, and returns the frame shown."""
    def shown():
        found = expected.character_at(screen.shot(window), x)
        return found if found is not None and found[1] == mirrored else None
    return wait_for(shown, timeout, what)[0]


# --- the runs ------------------------------------------------------------------

def startup_lines(demo):
    """Checks the start-up lines up to "FIM." and returns the texture name."""
    demo.wait_line("FIM.")
    lines = demo.lines()[:STARTUP_LINES]
    match = re.match(r"^Existing texture: ([1-9][0-9]*)$", lines[5] if len(lines) > 5 else "")
    check(match is not None, "no cache line for the sheet: %r" % lines)
    check(lines == ["Iniciando...", "Janela Inicializada !", "Largura: 1024 - Altura: 768",
                    "Carrega  Sprite...." + SHEET_PATH + " has alpha",
                    "New texture: " + SHEET_PATH,
                    "Existing texture: " + match.group(1),
                    "CMultiImage::load: total frames = 6",
                    "FIM."],
          "start-up lines: %r" % lines)
    ok("start-up lines")
    return match.group(1)


def check_titles(window):
    check(window.get_wm_name() == "Quimbara", "title %r" % window.get_wm_name())
    check(window.get_wm_icon_name() == "Quimbara - Minimizado",
          "icon title %r" % window.get_wm_icon_name())
    ok("window title Quimbara, icon title Quimbara - Minimizado")


def check_walk_cycle(seen):
    """The frames seen over time advance forward through 0..5."""
    order = [k for i, k in enumerate(seen) if i == 0 or seen[i - 1] != k]
    check(len(set(order)) >= 3, "the walk cycle did not advance: %r" % seen)
    for a, b in zip(order, order[1:]):
        # Polling may miss a few steps under load, but never sees one backwards.
        check((b - a) % 6 in (1, 2, 3, 4), "frame %d followed by %d: %r" % (a, b, order))
    ok("walk cycle advances (%s)" % " ".join(map(str, order)))


def main_session(binary, cwd, display, screen, expected):
    demo = Program(binary, cwd, display)
    try:
        texture = startup_lines(demo)
        window = screen.wait_window(demo.process.pid)
        check_titles(window)
        _, _, w, h = screen.geometry(window)
        check((w, h) == (1024, 768), "window size %dx%d" % (w, h))

        screen.point_at(window)
        seen = [wait_character(screen, window, expected, 0, False, "the character at (0, 200)")]
        ok("sky-blue window with the character at (0, 200)")

        x = 0
        for key, step, mirrored in [("Right", 1, False), ("Right", 1, False), ("Right", 1, False),
                                    ("Left", -1, True), ("Left", -1, True), ("Right", 1, False)]:
            screen.key(key)
            x += step
            seen.append(wait_character(screen, window, expected, x, mirrored,
                                       "the character at x = %d after %s" % (x, key)))
            ok("%s: character at x = %d, %s" % (key, x, "mirrored" if mirrored else "as drawn"))

        deadline = time.monotonic() + 2.5
        while time.monotonic() < deadline:
            found = expected.character_at(screen.shot(window), x)
            if found is not None:
                seen.append(found[0])
            time.sleep(0.05)
        check_walk_cycle(seen)

        root = screen.root.get_geometry()
        new_w, new_h = min(1200, root.width - 8), min(900, root.height - 8)
        screen.resize(window, new_w, new_h)
        demo.wait_line("Janela alterada !")
        wait_for(lambda: screen.geometry(window)[2:] == (new_w, new_h), 10, "the new window size")
        wait_character(screen, window, expected, x, False,
                       "the character over a sky-blue %dx%d window" % (new_w, new_h))
        ok("resize to %dx%d logged and drawn over the whole window" % (new_w, new_h))

        screen.key("Escape")
        status = demo.wait_exit()
        check(status == 0, "Escape ended with status %d" % status)
        after = demo.lines()[STARTUP_LINES:]
        check(after[-1:] == [texture], "last line %r, expected the texture name %s" % (after[-1:], texture))
        check(len(after) >= 2 and set(after[:-1]) == {"Janela alterada !"},
              "lines after start-up: %r" % after)
        ok("Escape ends with status 0 and the cache's line %s" % texture)
    finally:
        demo.stop()


def close_session(binary, cwd, display, screen):
    demo = Program(binary, cwd, display)
    try:
        texture = startup_lines(demo)
        window = screen.wait_window(demo.process.pid)
        screen.ask_to_close(window)
        status = demo.wait_exit()
        check(status == 0, "closing ended with status %d" % status)
        check(demo.lines()[STARTUP_LINES:] == [texture], "lines after start-up: %r" % demo.lines()[STARTUP_LINES:])
        ok("closing the window ends with status 0 and the cache's line %s" % texture)
    finally:
        demo.stop()


def missing_sheet_session(binary, cwd, display, screen):
    demo = Program(binary, cwd, display)
    try:
        demo.wait_line("Erro carregando a spriteFIM.")
        check(demo.lines() == ["Iniciando...", "Janela Inicializada !", "Largura: 1024 - Altura: 768",
                               "Carrega  Sprite....Error loading " + SHEET_PATH,
                               "Erro carregando a spriteFIM."],
              "lines: %r" % demo.lines())
        window = screen.wait_window(demo.process.pid)
        screen.point_at(window)
        wait_for(lambda: only_sky(screen.shot(window)), 10, "a plain sky-blue window")
        # Walk and let the clock step a few times over a character without frames.
        for key in ("Right", "Left", "Left"):
            screen.key(key)
        time.sleep(1.0)
        check(demo.process.poll() is None, "the program ended without its sheet")
        check(only_sky(screen.shot(window)), "something was drawn without a sheet")
        screen.key("Escape")
        status = demo.wait_exit()
        check(status == 0, "Escape ended with status %d" % status)
        check(len(demo.lines()) == 5, "the cache had nothing to release: %r" % demo.lines()[5:])
        ok("missing sheet: error line, keeps running over a plain sky, ends on Escape")
    finally:
        demo.stop()


def no_window_sessions(binary, cwd):
    """The window cannot be opened: with SDL held to X11 and no server, video
    does not start at all; with SDL's dummy driver, video starts but has no
    OpenGL, so the first mode change fails. Both end at once with status 1."""
    for driver, reason in (("x11", "video does not start"), ("dummy", "no OpenGL mode")):
        demo = Program(binary, cwd, unused_display(), {"SDL_VIDEODRIVER": driver})
        try:
            status = demo.wait_exit()
            lines = demo.lines()
            check(status == 1, "status %d when %s" % (status, reason))
            check(len(lines) == 2 and lines[0] == "Iniciando..." and
                  re.match(r"^Falha ao inicializar a janela: \S", lines[1]),
                  "lines when %s: %r" % (reason, lines))
            ok("%s: %r, status 1" % (reason, lines[1]))
        finally:
            demo.stop()


def three_levels_below(top):
    cwd = os.path.join(top, "build", "run", "demo")
    os.makedirs(cwd)
    return cwd


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    sheet = os.path.join(root, "bin", "data", "img", "char9.png")
    expected = Expected(sheet)

    work = tempfile.mkdtemp(prefix="quimbara-e2e-")
    try:
        with_sheet = three_levels_below(os.path.join(work, "project"))
        os.symlink(os.path.join(root, "bin"), os.path.join(work, "project", "bin"))
        without_sheet = three_levels_below(os.path.join(work, "empty"))

        def sessions(display, screen):
            main_session(binary, with_sheet, display, screen, expected)
            close_session(binary, with_sheet, display, screen)
            missing_sheet_session(binary, without_sheet, display, screen)
            no_window_sessions(binary, with_sheet)

        return run_on_private_display(sessions, "all end-to-end checks passed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
