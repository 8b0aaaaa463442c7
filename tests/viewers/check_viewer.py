#!/usr/bin/python3
"""Runs a map viewer end to end, headless, and checks its last frame.

    check_viewer.py VIEWER TMXRENDER BACKEND BIN_DIR MAP

Runs VIEWER (sdl2-viewer or gl3-viewer) from BIN_DIR on MAP for 30 frames,
with the arrow keys scripted (Right for 10 frames, Down for 5), and takes
its last frame. The camera it reports must have moved as the keys say
(kept inside the map's picture), and the frame must be the map's picture
drawn by `tmxrender --backend BACKEND` at the camera, over the viewer's
black clear, in every pixel (channels within 3 of 255: the viewer blends
the map over black where the check composes the picture over black itself,
and one blend of SDL2's renderer rounds by up to 3). For sdl2-viewer, the
sprite square in the middle of the window is left out of that count and
must show its colour where the map's last layer does not cover it.

It also loads maps the viewer must refuse, and checks that the reason is
said once: a refused map's "Warning:" line comes from the log channel and
is not printed again; a file that cannot be parsed, which the log leaves
silent, is said by the viewer.
Needs Debian's /usr/bin/python3 with PIL.
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

WIDTH, HEIGHT, STEP = 640, 480, 4
KEYS, FRAMES = "right:10,down:5", 30
SPRITE_SIDE, SPRITE_COLOUR = 24, (230, 40, 40)
TOLERANCE, LIMIT_PERCENT = 3, 0.0


def run_viewer(viewer, bin_dir, map_path, shot, extra):
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
    result = subprocess.run([viewer, map_path, "--frames", str(FRAMES), "--keys", KEYS,
                             "--screenshot", shot] + extra, cwd=bin_dir, env=env,
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        sys.exit("viewer failed (%d): %s %s" % (result.returncode, result.stdout, result.stderr))
    bounds = re.search(r"bounds (-?\d+) (-?\d+) (\d+) (\d+)", result.stdout)
    camera = re.search(r"camera (-?\d+) (-?\d+)", result.stdout)
    if not bounds or not camera:
        sys.exit("viewer printed no bounds or camera line: " + result.stdout)
    return tuple(map(int, bounds.groups())), (int(camera.group(1)), int(camera.group(2)))


def expected_camera(bounds):
    left, top, width, height = bounds
    x = min(max(left + 10 * STEP, left), max(left, left + width - WIDTH))
    y = min(max(top + 5 * STEP, top), max(top, top + height - HEIGHT))
    return x, y


def over_black(pixel):
    r, g, b, a = pixel
    return tuple((c * a + 127) // 255 for c in (r, g, b))


def in_sprite(x, y):
    left, top = (WIDTH - SPRITE_SIDE) // 2, (HEIGHT - SPRITE_SIDE) // 2
    return left <= x < left + SPRITE_SIDE and top <= y < top + SPRITE_SIDE


def main():
    viewer, tmxrender, backend, bin_dir, map_path = sys.argv[1:6]
    # Every layer, drawn by index ranges and then by the names of the map's
    # first and last top-level layers (drawLayersBetween), gives one picture.
    check(viewer, tmxrender, backend, bin_dir, map_path, [])
    check(viewer, tmxrender, backend, bin_dir, map_path, ["--layers", "ground:triggers"])
    check_refusals(viewer, bin_dir)
    return 0


# Maps a viewer refuses: the file's text, and the start of the one line that
# must give the reason (the log's warning, or the viewer's own line).
REFUSED_MAPS = [
    ('<?xml version="1.0"?>\n<map version="1.10" orientation="orthogonal" width="1" height="1"'
     ' tilewidth="8" tileheight="8"><tileset firstgid="1" source="missing.tsx"/>'
     '<layer name="a" width="1" height="1"><data encoding="csv">1</data></layer></map>\n',
     "Warning: "),
    ("<map this is not XML\n", "%s: Error loading "),
]


def check_refusals(viewer, bin_dir):
    name = os.path.basename(viewer)
    for text, reason in REFUSED_MAPS:
        reason = reason.replace("%s", name)
        with tempfile.TemporaryDirectory() as scratch:
            map_path = os.path.join(scratch, "refused.tmx")
            with open(map_path, "w") as out:
                out.write(text)
            env = dict(os.environ,
                       SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
            result = subprocess.run([os.path.abspath(viewer), map_path, "--frames", "1"],
                                    cwd=bin_dir, env=env, capture_output=True, text=True,
                                    timeout=60)
        if result.returncode != 1:
            sys.exit("%s loaded a broken map (status %d)" % (name, result.returncode))
        said = [line for line in result.stdout.splitlines()
                if "Warning" in line or "Error loading" in line]
        if len(said) != 1 or not said[0].startswith(reason):
            sys.exit("%s should say why once, in a line starting %r; it said: %s" %
                     (name, reason, said))


def check(viewer, tmxrender, backend, bin_dir, map_path, extra):
    with tempfile.TemporaryDirectory() as scratch:
        shot, picture_path = os.path.join(scratch, "shot.bmp"), os.path.join(scratch, "map.png")
        bounds, camera = run_viewer(os.path.abspath(viewer), bin_dir, map_path, shot, extra)
        rendered = subprocess.run([os.path.abspath(tmxrender), "--backend", backend, map_path,
                                   picture_path], cwd=bin_dir, capture_output=True, text=True)
        if rendered.returncode != 0:
            sys.exit("tmxrender failed: " + rendered.stderr)
        frame = Image.open(shot).convert("RGB").load()
        picture = Image.open(picture_path).convert("RGBA")
        if picture.size != bounds[2:]:
            sys.exit("the viewer's map is %s, tmxrender's %s" % (bounds[2:], picture.size))
        want = expected_camera(bounds)
        if camera != want:
            sys.exit("camera at %s, expected %s" % (camera, want))
        width, height = picture.size
        # The picture's pixel (0, 0) is map pixel (bounds[0], bounds[1]).
        camera = (camera[0] - bounds[0], camera[1] - bounds[1])
        pixels = picture.load()
        differing, counted, sprite_seen = 0, 0, False
        for y in range(min(HEIGHT, height - camera[1])):
            for x in range(min(WIDTH, width - camera[0])):
                got = frame[x, y]
                if backend == "sdl2" and in_sprite(x, y):
                    sprite_seen = sprite_seen or got == SPRITE_COLOUR
                    continue
                expected = over_black(pixels[x + camera[0], y + camera[1]])
                counted += 1
                if max(abs(g - e) for g, e in zip(got, expected)) > TOLERANCE:
                    differing += 1
        share = 100.0 * differing / max(counted, 1)
        print("%s camera %s, %d of %d pixels differ (%.4f %%)" %
              (" ".join(extra), camera, differing, counted, share))
        if share > LIMIT_PERCENT:
            sys.exit("the frame differs from the map's picture in %.4f %% of its pixels" % share)
        if backend == "sdl2" and not sprite_seen:
            sys.exit("the sprite's colour is nowhere in its square")


if __name__ == "__main__":
    sys.exit(main())
