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
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops
from Xlib import X, XK
from Xlib import display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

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


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls until predicate() gives a true value and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def ok(message):
    print("ok:", message, flush=True)


# --- X server -----------------------------------------------------------------

def start_xvfb():
    """A private Xvfb on a display number it chooses itself."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-noreset",
         "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.2)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        raise Failure("Xvfb did not start")
    return server, ":" + number.decode().strip()


def unused_display():
    """A display name that no server answers."""
    for n in range(250, 400):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return ":%d" % n
    raise Failure("no unused display number")


# --- the program ----------------------------------------------------------------

class Demo:
    """One run of the program, its standard output collected line by line."""

    def __init__(self, binary, cwd, display, extra_env=None):
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        env["DISPLAY"] = display
        env.update(extra_env or {})
        self.process = subprocess.Popen([binary], cwd=cwd, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self._lines = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for raw in self.process.stdout:
            with self._lock:
                self._lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def lines(self):
        with self._lock:
            return list(self._lines)

    def wait_line(self, line, timeout=15):
        wait_for(lambda: line in self.lines(), timeout, "the line %r (got %r)" % (line, self.lines()))

    def wait_exit(self, timeout=15):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %d s" % timeout)
        self._reader.join(5)
        return status

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Screen:
    """The X display as a player sees it: windows, keys, pointer, pixels."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.pid_atom = self.d.intern_atom("_NET_WM_PID")

    def window_of(self, pid):
        """The top-level window that the process opened, or None."""
        for window in self.root.query_tree().children:
            prop = window.get_full_property(self.pid_atom, X.AnyPropertyType)
            if prop is not None and pid in prop.value:
                return window
        return None

    def wait_window(self, pid, timeout=15):
        return wait_for(lambda: self.window_of(pid), timeout, "the program's window")

    def geometry(self, window):
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y, g.width, g.height

    def shot(self, window):
        """What is on screen over the window, as an RGB image of its size."""
        x, y, w, h = self.geometry(window)
        raw = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")

    def point_at(self, window):
        x, y, w, h = self.geometry(window)
        xtest.fake_input(self.d, X.MotionNotify, x=x + w // 2, y=y + h // 2)
        self.d.sync()

    def key(self, name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()

    def resize(self, window, w, h):
        window.configure(width=w, height=h)
        self.d.sync()

    def ask_to_close(self, window):
        protocols = self.d.intern_atom("WM_PROTOCOLS")
        delete = self.d.intern_atom("WM_DELETE_WINDOW")
        check(delete in (window.get_wm_protocols() or []),
              "the window does not accept WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.d.sync()

    def close(self):
        self.d.close()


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
    demo = Demo(binary, cwd, display)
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
    demo = Demo(binary, cwd, display)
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
    demo = Demo(binary, cwd, display)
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
        demo = Demo(binary, cwd, unused_display(), {"SDL_VIDEODRIVER": driver})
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
    server = None
    screen = None
    try:
        with_sheet = three_levels_below(os.path.join(work, "project"))
        os.symlink(os.path.join(root, "bin"), os.path.join(work, "project", "bin"))
        without_sheet = three_levels_below(os.path.join(work, "empty"))

        server, display = start_xvfb()
        screen = Screen(display)
        main_session(binary, with_sheet, display, screen, expected)
        close_session(binary, with_sheet, display, screen)
        missing_sheet_session(binary, without_sheet, display, screen)
        no_window_sessions(binary, with_sheet)
    except Failure as failure:
        print("FAILED:", failure, flush=True)
        return 1
    finally:
        if screen is not None:
            screen.close()
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("all end-to-end checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
