#!/usr/bin/python3
"""Checks the tools on worlds and on the attributes of editors 1.9+.

    check_world_tools.py TMXINFO TMXRENDER DATA_DIR

- tmxinfo WORLD OUT writes the world as the editor writes .world files: the
  maps it lists (file names relative to OUT's folder), its patterns,
  onlyShowAdjacentMaps and the type; written into a copy of the world's
  folder, it reads back to the same document.
- tmxinfo writes a tileset's class, background colour, transformations,
  render size and fill mode, and a tile's type and sub-rectangle, for
  DATA_DIR/render/newer/sizes.tmx; a collection of sub-rectangles is as
  large as its largest one (render/newer/objects.tmx).
- tmxrender WORLD OUT.png draws the whole world: data/world/world.world is
  the 3 x 3 maps whose cells big.tmx holds in one map, so both pictures must
  be the same, pixel for pixel; a world that is not one fails with status 1.
Needs Debian's /usr/bin/python3 with PIL.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, cwd):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True)


def world_json(tmxinfo, folder):
    out = os.path.join(folder, "written.world")
    result = run([tmxinfo, os.path.join(folder, "world.world"), out], folder)
    check(result.returncode == 0, "tmxinfo world: status %d %s" % (result.returncode, result.stderr))
    with open(out) as f:
        written = json.load(f)
    check([m["fileName"] for m in written["maps"]] ==
          ["map00.tmx", "map10.tmx", "map01.tmx", "map11.tmx", "map02.tmx", "map12.tmx"],
          "tmxinfo world: listed maps %s" % [m["fileName"] for m in written["maps"]])
    check(written["maps"][1] == {"fileName": "map10.tmx", "x": 0, "y": 16, "width": 32,
                                 "height": 32}, "tmxinfo world: map10 %s" % written["maps"][1])
    check(written["patterns"] == [{"regexp": "^part_(\\d+)_(\\d+)\\.tmx$", "multiplierX": 32,
                                   "multiplierY": 32, "offsetX": -32, "offsetY": 16}],
          "tmxinfo world: patterns %s" % written["patterns"])
    check(written["type"] == "world" and written["onlyShowAdjacentMaps"] is False,
          "tmxinfo world: type and onlyShowAdjacentMaps")
    again = os.path.join(folder, "again.world")
    run([tmxinfo, out, again], folder)
    with open(again) as f:
        check(json.load(f) == written, "tmxinfo world: does not read back to itself")


def newer_json(tmxinfo, data, scratch):
    out = os.path.join(scratch, "sizes.json")
    result = run([tmxinfo, os.path.join(data, "render", "newer", "sizes.tmx"), out], scratch)
    check(result.returncode == 0, "tmxinfo sizes.tmx: %s" % result.stderr)
    with open(out) as f:
        written = json.load(f)
    own, stretched, fitted = written["tilesets"][:3]
    check(written.get("class") == "Level", "map class")
    check(own.get("class") == "Rocks" and own.get("backgroundcolor") == "#80ff0000",
          "tileset class and background colour: %s" % own)
    check(own.get("transformations") == {"hflip": True, "vflip": False, "rotate": True,
                                         "preferuntransformed": True}, "transformations")
    check("tilerendersize" not in own and "fillmode" not in own, "defaults written")
    check(stretched.get("tilerendersize") == "grid" and "fillmode" not in stretched,
          "stretched: %s" % stretched.get("tilerendersize"))
    check(fitted.get("fillmode") == "preserve-aspect-fit", "fitted fill mode")
    tile = own["tiles"][0]
    check((tile.get("type"), tile.get("x"), tile.get("y"), tile.get("width"),
           tile.get("height")) == ("corner", 16, 0, 16, 16), "tile sub-rectangle: %s" % tile)
    check("width" not in own["tiles"][2], "a whole picture written as a sub-rectangle")


def collection_size(tmxinfo, data, scratch):
    """A collection whose tiles show parts of a 32 x 32 picture is as large
    as its largest part, as editors 1.9+ write it, not as the picture."""
    out = os.path.join(scratch, "objects.json")
    result = run([tmxinfo, os.path.join(data, "render", "newer", "objects.tmx"), out], scratch)
    check(result.returncode == 0, "tmxinfo objects.tmx: %s" % result.stderr)
    with open(out) as f:
        parts = [t for t in json.load(f)["tilesets"] if t["name"] == "parts"]
    check(len(parts) == 1 and (parts[0]["tilewidth"], parts[0]["tileheight"]) == (32, 16),
          "collection of parts: tile size %s" % [(t["tilewidth"], t["tileheight"]) for t in parts])


def world_picture(tmxrender, folder):
    world_png = os.path.join(folder, "world.png")
    big_png = os.path.join(folder, "big.png")
    result = run([tmxrender, "world.world", world_png], folder)
    check(result.returncode == 0, "tmxrender world: %s" % result.stderr)
    result = run([tmxrender, "big.tmx", big_png], folder)
    check(result.returncode == 0, "tmxrender big.tmx: %s" % result.stderr)
    if failures:
        return
    world, big = Image.open(world_png).convert("RGBA"), Image.open(big_png).convert("RGBA")
    check(world.size == big.size, "world picture %s, one map %s" % (world.size, big.size))
    differ = sum(1 for a, b in zip(world.getdata(), big.getdata()) if a != b)
    check(differ == 0, "world picture: %d pixels differ from the one map's" % differ)
    result = run([tmxrender, "hostile/notjson.world", world_png], folder)
    check(result.returncode == 1 and "not JSON" in result.stderr,
          "tmxrender bad world: %d %s" % (result.returncode, result.stderr))
    result = run([tmxrender, "broken.world", world_png], folder)
    check(result.returncode == 0 and result.stderr.count("world map") == 2,
          "tmxrender broken world: %d %s" % (result.returncode, result.stderr))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tmxinfo, tmxrender, data = (os.path.abspath(a) for a in sys.argv[1:])
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "world")
        shutil.copytree(os.path.join(data, "world"), folder)
        world_json(tmxinfo, folder)
        newer_json(tmxinfo, data, scratch)
        collection_size(tmxinfo, data, scratch)
        world_picture(tmxrender, folder)
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
