"""What the end-to-end scripts share: a private Xvfb, a program run on it
with its standard output collected, the display as a player sees it (windows,
keys, pixels), polling with a time limit, and the run of a script's sessions
that turns a failed check into exit status 1.

Needs Debian's /usr/bin/python3 (python3-pil, python3-xlib) and Xvfb.
"""
import os
import select
import subprocess
import threading
import time

from PIL import Image
from Xlib import X, XK
from Xlib import display as xdisplay
from Xlib.ext import xtest
from Xlib.protocol import event as xevent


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

class Program:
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


def run_on_private_display(sessions, passed):
    """Starts a private Xvfb, runs sessions(display, screen) on it and stops
    the server again. Returns the exit status: 1 after a "FAILED:" line when
    a check failed, else 0 after the line `passed`."""
    server = None
    screen = None
    try:
        server, display = start_xvfb()
        screen = Screen(display)
        sessions(display, screen)
    except Failure as failure:
        print("FAILED:", failure, flush=True)
        return 1
    finally:
        if screen is not None:
            screen.close()
        if server is not None:
            server.terminate()
            server.wait()
    print(passed)
    return 0
