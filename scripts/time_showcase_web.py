#!/usr/bin/python3
"""Times the showcase's frames in headless Chromium (showcase.html, WebGL
drawn in software by SwiftShader) against the desktop showcase (Mesa's
llvmpipe under Xvfb), in one alternating run.

    scripts/time_showcase_web.py [--rounds N] [--seconds S]

Needs build/showcase (scripts/test.sh or cmake) and build-web/
(scripts/web.sh). Neither side waits for the display: the page runs with
Chromium's frame limit and vsync off, and the desktop program with
bench/frame_clock.c preloaded (SDL_Delay returns at once; swaps are
stamped). Each side's frame time is its mean time between frames after a
second of warm-up, over S seconds, the player standing still; the rounds
alternate the two, so whatever else the machine does slows both alike.
Prints each round and the medians.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from browser import Browser, PageServer  # noqa: E402
from xsession import Program, Screen, start_xvfb  # noqa: E402

WARM_UP = 1.0
# The page's frames: stamped after each pass of the main loop.
STAMP = """Module.postMainLoop = () => { (window.frameStamps = window.frameStamps || [])
    .push(performance.now()); };"""


def page_frame_ms(browser, url, seconds):
    page = browser.open(url + "showcase.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the showcase page")
        page.evaluate(STAMP)
        page.pump(WARM_UP + seconds)
        stamps = page.evaluate("window.frameStamps")
    finally:
        page.close()
    counted = [t for t in stamps if t - stamps[0] >= WARM_UP * 1000]
    return (counted[-1] - counted[0]) / (len(counted) - 1), len(counted) - 1


def desktop_frame_ms(binary, shim, display, screen, seconds, work):
    out = os.path.join(work, "frames.txt")
    game = Program(binary, os.path.join(ROOT, "bin"), display,
                   {"LD_PRELOAD": shim, "QUIMBARA_FRAME_CLOCK_OUT": out})
    try:
        window = screen.wait_window(game.process.pid)
        screen.point_at(window)
        time.sleep(WARM_UP + seconds)
        screen.key("Escape")
        game.wait_exit(30)
    finally:
        game.stop()
    frames, mean = open(out).read().split()
    return 1000 * float(mean), int(frames)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quimbara-frames-")
    shim = os.path.join(work, "frame_clock.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim,
                    os.path.join(ROOT, "bench", "frame_clock.c"), "-ldl"], check=True)
    server = PageServer(os.path.join(ROOT, "build-web"))
    browser = Browser(extra_args=["--disable-frame-rate-limit", "--disable-gpu-vsync"])
    xvfb, display = start_xvfb()
    screen = Screen(display)
    web, desktop = [], []
    try:
        for r in range(args.rounds):
            web.append(page_frame_ms(browser, server.url, args.seconds))
            desktop.append(desktop_frame_ms(os.path.join(ROOT, "build", "showcase"), shim, display,
                                            screen, args.seconds, work))
            print("round %d: page %.2f ms (%d frames), desktop %.2f ms (%d frames)"
                  % (r + 1, web[-1][0], web[-1][1], desktop[-1][0], desktop[-1][1]), flush=True)
    finally:
        screen.close()
        xvfb.terminate()
        xvfb.wait()
        browser.close()
        server.stop()
    page_ms = statistics.median(w[0] for w in web)
    desktop_ms = statistics.median(d[0] for d in desktop)
    print("median frame: page %.2f ms, desktop %.2f ms, ratio %.2fx"
          % (page_ms, desktop_ms, page_ms / desktop_ms))
    return 0


if __name__ == "__main__":
    sys.exit(main())
