#!/usr/bin/python3
"""Times the viewer page's frames in headless Chromium (viewer.html, WebGL
drawn in software by SwiftShader) while the map is dragged at 100 % zoom:
a small map (the viewer test's features_orthogonal.tmx), the benchmarks'
70 x 70 level (scripts/make_bench_fixtures.py) and a 200 x 200 level of
50 tilesets (scripts/make_big_level.py), in alternating rounds.

    scripts/time_viewer_web.py [--rounds N] [--seconds S] [--web DIR]

Needs the pages (scripts/web.sh writes build-web/, or --web DIR). The page
runs with Chromium's frame limit and vsync off; after each pass of its
main loop the page stamps the time and drags the map by a few pixels (as
a pointer would, through the page's viewer_drag), turning back before it
leaves the map. The WebGL calls of each frame are counted too (draws,
texture binds, buffer uploads...): they do not depend on how busy the
machine is. Each map's frame time is its mean time between frames
after a second of warm-up, over S seconds, and the processor time the
browser's processes used over those frames, per frame (which a busy
machine disturbs less than the time between frames); the rounds alternate
the maps, so whatever else the machine does slows them alike. Prints each
round, the medians and the ratios between the maps.
"""
import argparse
import glob
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Browser, PageServer  # noqa: E402

WARM_UP = 1.0
EDITOR_MAPS = os.path.join(ROOT, "tests", "data", "render", "editor")
# Counts the WebGL calls named in COUNTED; then, each frame, a stamp and a
# drag of (stepX, stepY) canvas pixels into the map from its top-left
# corner, turning back every `sweep` frames, so that the view stays over
# the map (the canvas is 960 x 640; the levels are 2240 and 6400 px wide).
DRAG = """(() => {
  const sweep = %d, stepX = %d, stepY = %d;
  window.frameStamps = [];
  window.glCalls = {};
  for (const api of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!api) continue;
    for (const name of COUNTED) {
      const call = api.prototype[name];
      if (!call || call.counted) continue;
      api.prototype[name] = function() {
        window.glCalls[name] = (window.glCalls[name] || 0) + 1;
        return call.apply(this, arguments);
      };
      api.prototype[name].counted = true;
    }
  }
  let frame = 0;
  Module.postMainLoop = () => {
    if (window.frameStamps.length === 0) window.glCalls = {};
    window.frameStamps.push(performance.now());
    const way = Math.floor(frame / sweep) %% 2 === 0 ? -1 : 1;
    Module.ccall('viewer_drag', null, ['number', 'number'], [way * stepX, way * stepY]);
    frame += 1;
  };
})()""".replace("COUNTED", str(["drawArrays", "drawElements", "bindTexture", "bufferData",
                                     "bufferSubData", "texImage2D", "useProgram", "uniform4fv",
                                     "vertexAttribPointer"]))


def tree_cpu_seconds(root_pid):
    """The processor time (user and system) the process and all its
    descendants have used so far: the browser draws in several processes
    (the page's, the GPU process where SwiftShader fills the pixels)."""
    parents, times = {}, {}
    tick = os.sysconf("SC_CLK_TCK")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        times[int(entry)] = (int(fields[11]) + int(fields[12])) / tick
    total = 0.0
    for pid in times:
        p = pid
        while p in parents and p != root_pid and p > 1:
            p = parents[p]
        if p == root_pid:
            total += times[pid]
    return total


def map_files(kind, work):
    """The files a map is chosen with in the viewer: the map and its pictures."""
    if kind == "small":
        return ([os.path.join(EDITOR_MAPS, "features_orthogonal.tmx")]
                + sorted(glob.glob(os.path.join(EDITOR_MAPS, "*.png"))))
    folder = os.path.join(work, kind)
    if not os.path.isdir(folder):
        script = "make_bench_fixtures.py" if kind == "scroll70" else "make_big_level.py"
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "scripts", script), folder],
                       check=True)
    return ([os.path.join(folder, kind + ".tmx")]
            + sorted(glob.glob(os.path.join(folder, kind + "_*.png"))))


def frame_ms(browser, url, files, seconds, sweep):
    """The mean time between frames, the frames counted, the browser's
    processor time per frame and the WebGL calls per frame."""
    page = browser.open(url + "viewer.html")
    try:
        page.wait_for("document.getElementById('status').textContent.startsWith('Running')", 60,
                      "the viewer to run")
        page.evaluate("document.getElementById('animate').click()")
        page.set_files("#files", files)
        page.wait_for("window.quimbaraLoading !== undefined", 30, "the page to take the files")
        page.evaluate("window.quimbaraLoading.then(() => { window.quimbaraLoading = undefined; })")
        page.wait_for("window.quimbaraLoading === undefined", 120, "the map to load")
        problem = page.evaluate("(e => e.hidden ? '' : e.textContent)"
                                "(document.getElementById('problem'))")
        if problem:
            raise RuntimeError("the viewer refused %s: %s" % (files[0], problem))
        page.evaluate(DRAG % (sweep, 3, 2))
        page.pump(WARM_UP)
        warm = len(page.evaluate("window.frameStamps"))
        page.evaluate("window.glCalls = {}")
        cpu = tree_cpu_seconds(browser.process.pid)
        page.pump(seconds)
        stamps = page.evaluate("window.frameStamps")
        cpu = tree_cpu_seconds(browser.process.pid) - cpu
        calls = page.evaluate("window.glCalls")
    finally:
        page.close()
    counted = stamps[warm:]
    if len(counted) < 2:
        raise RuntimeError("fewer than two frames in %g s" % seconds)
    # The calls counted from the first frame after the warm-up, per frame.
    per_frame = {name: n / (len(counted) - 1) for name, n in calls.items()}
    frames = len(counted) - 1
    return (counted[-1] - counted[0]) / frames, frames, 1000 * cpu / len(counted), per_frame


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quimbara-viewer-frames-")
    # Sweeps short enough to stay over each map, long enough to cross
    # blocks of cells the view had not seen.
    maps = [("small", 10), ("scroll70", 200), ("big200", 600)]
    files = {kind: map_files(kind, work) for kind, _ in maps}
    server = PageServer(os.path.abspath(args.web))
    browser = Browser(extra_args=["--disable-frame-rate-limit", "--disable-gpu-vsync"])
    times = {kind: [] for kind, _ in maps}
    cpu_times = {kind: [] for kind, _ in maps}
    try:
        for r in range(args.rounds):
            line = []
            for kind, sweep in maps:
                ms, frames, cpu_ms, per_frame = frame_ms(browser, server.url, files[kind],
                                                         args.seconds, sweep)
                times[kind].append(ms)
                cpu_times[kind].append(cpu_ms)
                calls = " ".join("%s %.0f" % (n, per_frame[n]) for n in sorted(per_frame))
                line.append("%s %.2f ms, processor %.2f ms a frame (%d frames; a frame's calls: %s)"
                            % (kind, ms, cpu_ms, frames, calls))
            print("round %d:\n  %s" % (r + 1, "\n  ".join(line)), flush=True)
    finally:
        browser.close()
        server.stop()
    for what, figures in (("frame", times), ("processor time a frame", cpu_times)):
        medians = {kind: statistics.median(figures[kind]) for kind, _ in maps}
        print("median %s while dragged: " % what +
              ", ".join("%s %.2f ms" % (kind, medians[kind]) for kind, _ in maps))
        print("  big200 / small %.2fx, big200 / scroll70 %.2fx, scroll70 / small %.2fx"
              % (medians["big200"] / medians["small"], medians["big200"] / medians["scroll70"],
                 medians["scroll70"] / medians["small"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
