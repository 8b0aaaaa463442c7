"""Headless Chromium driven through the DevTools protocol, for the web pages'
tests: a static server for build-web/, a browser on a private profile, and a
page whose console errors, uncaught exceptions and failed loads are
collected, with keys, file inputs, JavaScript and canvas pictures.

Needs Debian's /usr/bin/python3 with python3-websocket and python3-pil, and
Debian's chromium (which draws WebGL in software, through SwiftShader).
"""
import base64
import functools
import http.server
import io
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket
from PIL import Image

CHROMIUM = "/usr/bin/chromium"


class BrowserFailure(Exception):
    pass


# --- the pages' server ------------------------------------------------------------

class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".data": "application/octet-stream"})

    def log_message(self, *args):
        pass


class PageServer:
    """Serves a folder on a free local port until stop()."""

    def __init__(self, folder):
        handler = functools.partial(_Handler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# --- the browser ----------------------------------------------------------------------

class Browser:
    """One headless Chromium on a throw-away profile."""

    def __init__(self, width=1280, height=1024, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="quimbara-chromium-")
        self.process = subprocess.Popen(
            [CHROMIUM, "--headless=new", "--no-sandbox", "--no-first-run",
             "--no-default-browser-check", "--disable-gpu-sandbox",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--force-color-profile=srgb", "--force-device-scale-factor=1",
             "--hide-scrollbars", "--mute-audio",
             "--window-size=%d,%d" % (width, height),
             "--remote-debugging-port=0", "--user-data-dir=" + self.profile]
            + list(extra_args) + ["about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.port = self._debugging_port()

    def _debugging_port(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            line = self.process.stderr.readline().decode("utf-8", "replace")
            if not line and self.process.poll() is not None:
                break
            match = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
            if match:
                # The rest of its standard error is not read; it must not fill up.
                threading.Thread(target=self.process.stderr.read, daemon=True).start()
                return int(match.group(1))
        raise BrowserFailure("chromium did not start")

    def open(self, url):
        """A new tab showing url, as a Page."""
        target = _http_json(self.port, "/json/new?about:blank", method="PUT")
        page = Page(target["webSocketDebuggerUrl"])
        page.navigate(url)
        return page

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def _http_json(port, path, method="GET"):
    import http.client
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    connection.request(method, path)
    return json.loads(connection.getresponse().read())


class Page:
    """A tab, through its DevTools connection. Every console error, uncaught
    exception and failed request is kept in errors."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.console = []
        self.loaded = False
        for domain in ("Page", "Runtime", "Log", "DOM"):
            self.call(domain + ".enable")

    # The protocol: one call waits for its answer, taking in the events
    # that come before it.
    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise BrowserFailure("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Page.loadEventFired":
            self.loaded = True
        elif method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
            if params["type"] in ("error", "assert"):
                self.errors.append("console: " + text)
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append("exception: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append("log: %s %s" % (params["entry"]["text"], params["entry"].get("url", "")))

    def navigate(self, url, timeout=60):
        """Opens url and waits for its load event."""
        self.loaded = False
        self.call("Page.navigate", url=url)
        deadline = time.monotonic() + timeout
        while not self.loaded:
            if time.monotonic() > deadline:
                raise BrowserFailure("%s did not load within %d s" % (url, timeout))
            self.pump(0.1, lambda: self.loaded)

    def pump(self, seconds, stop=None):
        """Takes in events for a while (the page runs meanwhile), or until stop()."""
        deadline = time.monotonic() + seconds
        self.ws.settimeout(0.05)
        try:
            while time.monotonic() < deadline and not (stop and stop()):
                try:
                    self._event(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(60)

    def evaluate(self, expression):
        """The value of a JavaScript expression (promises awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise BrowserFailure("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserFailure("timed out after %d s waiting for %s" % (timeout, what))
            self.pump(0.1)

    def key(self, name, code, hold_ms=0):
        """Presses and releases a key: its DOM name and Windows key code."""
        base = {"key": name, "code": name, "windowsVirtualKeyCode": code,
                "nativeVirtualKeyCode": code}
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", **base)
        if hold_ms:
            self.pump(hold_ms / 1000)
        self.call("Input.dispatchKeyEvent", type="keyUp", **base)

    def key_down(self, name, code):
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", key=name, code=name,
                  windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def key_up(self, name, code):
        self.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=name,
                  windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def set_files(self, selector, paths):
        """Chooses files in a file input, as the user's picker would."""
        root = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        if not node:
            raise BrowserFailure("no element %s" % selector)
        self.call("DOM.setFileInputFiles", nodeId=node, files=[os.path.abspath(p) for p in paths])

    def element_shot(self, selector):
        """What the page shows over an element, as an RGB image of its size."""
        box = self.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height]; })()"
            % json.dumps(selector))
        shot = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                         clip={"x": box[0], "y": box[1], "width": box[2], "height": box[3],
                               "scale": 1})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def screenshot(self):
        """The whole page as an RGB image."""
        size = self.evaluate("[document.documentElement.scrollWidth, document.documentElement.scrollHeight]")
        shot = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                         clip={"x": 0, "y": 0, "width": size[0], "height": size[1], "scale": 1})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def close(self):
        self.ws.close()
