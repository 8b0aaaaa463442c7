#!/usr/bin/python3
"""Checks tmxrender's pictures and exit statuses.

    check_render.py TMXRENDER MAPS_DIR

Runs tmxrender with no display (DISPLAY and WAYLAND_DISPLAY removed) from a
scratch working directory, so maps are found through their own folder.

Each picture case renders a fixture map of MAPS_DIR (tests/data/maps) and
compares the PNG, size and every pixel, with a picture this script composes
itself from the map's XML and its tileset images: orthogonal tile layers
bottom to top, each tile's bottom-left corner on its cell's, flipped as its
gid's top bits say (diagonal first, then horizontal, then vertical), alpha
composited onto a transparent canvas. Layers named by --hide-layer (ignoring
case) are left out. It knows only what these fixtures use: tilesets inside
the map, CSV, XML and base64 (plain or zlib) layer data.

The status cases check the exit codes and the single line on standard error.
Needs Debian's /usr/bin/python3 with PIL.
"""
import base64
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

from PIL import Image

FLIP_H, FLIP_V, FLIP_D = 0x80000000, 0x40000000, 0x20000000
FLAGS = 0xF0000000

# (map, extra arguments, what the case shows)
PICTURE_CASES = [
    ("flips.tmx", [], "every combination of the three flip flags"),
    ("twotilesets.tmx", [], "two tilesets, a tile larger than its cell, empty cells transparent"),
    ("layers3.tmx", [], "three layers in three data forms, drawn bottom to top"),
    ("layers3.tmx", ["--hide-layer", "ROOF"], "a layer hidden by its name in other case"),
    ("layers3.tmx", ["--hide-layer", "walls", "--hide-layer", "Floor"], "two hidden layers"),
    ("twotilesets.tmx", ["--hide-layer", "nothing"], "an unknown layer name is ignored"),
    ("layers3.tmx", ["--project", "MAPS/../project/types.tiled-project"],
     "a map read with a project's types draws as without"),
]

# (arguments, exit status, whether one line on standard error is expected);
# "OUT" is replaced by a writable path, "MAPS" by the maps folder.
STATUS_CASES = [
    ([], 2, False),
    (["MAPS/flips.tmx"], 2, False),
    (["MAPS/flips.tmx", "OUT", "extra.png"], 2, False),
    (["MAPS/flips.tmx", "OUT", "--advance-animations", "soon"], 2, False),
    (["MAPS/flips.tmx", "OUT", "--advance-animations", "-5"], 2, False),
    (["MAPS/flips.tmx", "OUT", "--hide-layer"], 2, False),
    (["MAPS/flips.tmx", "OUT", "--scale", "2"], 2, False),
    (["MAPS/no-such-map.tmx", "OUT"], 1, True),
    (["MAPS/text_2x2.txt", "OUT"], 1, True),
    (["MAPS/flips.tmx", "/nonexistent-folder/out.png"], 1, True),
    (["MAPS/flips.tmx", "OUT", "--advance-animations", "250"], 0, False),
    (["MAPS/flips.tmx", "OUT", "--project"], 2, False),
    (["MAPS/flips.tmx", "OUT", "--project", "MAPS/no-such.tiled-project"], 1, True),
    (["MAPS/flips.tmx", "OUT", "--project", "MAPS/flips.tmx"], 1, True),
    (["--backend", "gl3", "MAPS/flips.tmx", "OUT", "--project",
      "MAPS/../project/types.tiled-project"], 0, False),
]


def layer_gids(layer):
    data = layer.find("data")
    encoding = data.get("encoding")
    if encoding is None:
        return [int(t.get("gid", "0")) for t in data.findall("tile")]
    if encoding == "csv":
        return [int(v) for v in data.text.replace("\n", "").split(",") if v.strip()]
    raw = base64.b64decode(data.text.strip())
    if data.get("compression") == "zlib":
        raw = zlib.decompress(raw)
    return list(struct.unpack("<%dI" % (len(raw) // 4), raw))


def load_tilesets(root, folder):
    """(firstgid, tile width, tile height, columns, image) by ascending firstgid."""
    tilesets = []
    for ts in root.findall("tileset"):
        tw, th = int(ts.get("tilewidth")), int(ts.get("tileheight"))
        image = Image.open(os.path.join(folder, ts.find("image").get("source"))).convert("RGBA")
        tilesets.append((int(ts.get("firstgid", "1")), tw, th, image.width // tw, image))
    return sorted(tilesets, key=lambda t: t[0])


def tile_image(tilesets, gid):
    number = gid & ~FLAGS
    firstgid, tw, th, columns, image = [t for t in tilesets if t[0] <= number][-1]
    index = number - firstgid
    x, y = (index % columns) * tw, (index // columns) * th
    tile = image.crop((x, y, x + tw, y + th))
    if gid & FLIP_D:
        tile = tile.transpose(Image.Transpose.TRANSPOSE)
    if gid & FLIP_H:
        tile = tile.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    if gid & FLIP_V:
        tile = tile.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
    return tile


def expected_picture(map_path, hidden):
    root = ET.parse(map_path).getroot()
    cols, rows = int(root.get("width")), int(root.get("height"))
    cw, ch = int(root.get("tilewidth")), int(root.get("tileheight"))
    tilesets = load_tilesets(root, os.path.dirname(map_path))
    picture = Image.new("RGBA", (cols * cw, rows * ch), (0, 0, 0, 0))
    for layer in root.findall("layer"):
        if layer.get("name", "").lower() in hidden:
            continue
        for i, gid in enumerate(layer_gids(layer)):
            if gid & ~FLAGS == 0:
                continue
            tile = tile_image(tilesets, gid)
            canvas = Image.new("RGBA", picture.size, (0, 0, 0, 0))
            canvas.paste(tile, ((i % cols) * cw, (i // cols + 1) * ch - tile.height))
            picture = Image.alpha_composite(picture, canvas)
    return picture


def run(tmxrender, args, workdir):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([tmxrender] + args, cwd=workdir, env=env, capture_output=True,
                          text=True, timeout=60)


def first_difference(got, want):
    for y in range(want.height):
        for x in range(want.width):
            a, b = got.getpixel((x, y)), want.getpixel((x, y))
            if a != b and not (a[3] == 0 and b[3] == 0):
                return "pixel (%d, %d) is %s, expected %s" % (x, y, a, b)
    return None


def check_picture(tmxrender, maps, workdir, case):
    name, extra, what = case
    extra = [a.replace("MAPS", maps) for a in extra]
    out = os.path.join(workdir, "picture.png")
    if os.path.exists(out):
        os.remove(out)
    result = run(tmxrender, [os.path.join(maps, name), out] + extra, workdir)
    if result.returncode != 0:
        return "exit %d: %s" % (result.returncode, result.stderr.strip())
    hidden = {extra[i + 1].lower() for i, a in enumerate(extra) if a == "--hide-layer"}
    want = expected_picture(os.path.join(maps, name), hidden)
    got = Image.open(out)
    if got.mode != "RGBA" or got.size != want.size:
        return "picture is %s %s, expected RGBA %s" % (got.mode, got.size, want.size)
    return first_difference(got, want)


def check_status(tmxrender, maps, workdir, case):
    args, status, one_line = case
    out = os.path.join(workdir, "status.png")
    args = [out if a == "OUT" else a.replace("MAPS", maps) for a in args]
    result = run(tmxrender, args, workdir)
    lines = result.stderr.splitlines()
    if result.returncode != status:
        return "exit %d, expected %d (%s)" % (result.returncode, status, result.stderr.strip())
    if one_line and len(lines) != 1:
        return "standard error holds %d lines, expected 1: %r" % (len(lines), result.stderr)
    if status == 0 and not os.path.isfile(out):
        return "exit 0 but no picture was written"
    return None


def main():
    tmxrender, maps = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = 0
    with tempfile.TemporaryDirectory() as workdir:
        checks = [(check_picture, c, "%s %s (%s)" % (c[0], " ".join(c[1]), c[2]))
                  for c in PICTURE_CASES]
        checks += [(check_status, c, "%s -> exit %d" % (" ".join(c[0]), c[1]))
                   for c in STATUS_CASES]
        for check, case, label in checks:
            problem = check(tmxrender, maps, workdir, case)
            print("%s: %s%s" % ("FAIL" if problem else "ok", label,
                                 " -- " + problem if problem else ""))
            failures += problem is not None
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
