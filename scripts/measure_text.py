#!/usr/bin/python3
"""Measures tmxrender's text objects against the map editor's.

    measure_text.py --tmxrender PATH [--backend NAME] [--text-only] [--markdown] MAP...

Each map is drawn by tmxrender and by the editor's renderer
(QT_QPA_PLATFORM=offscreen tmxrasterizer). For every text object, the part
of both pictures its box covers (placed and turned as the editor places
it, with a margin) is compared: the bounding box of the ink each leaves
(pixels of alpha at least INK) and how much ink there is (the sum of alpha).
A table says, per object, the largest distance between the two boxes'
sides in pixels and our ink over the editor's. The exit status is 1 when an
object is outside the bounds (BOX_BOUND pixels, coverage within
COVERAGE_BOUND of the editor's) or a map cannot be drawn by either.

--text-only draws, instead of each map, a copy holding only its text
objects (no tiles, tilesets, images or other objects, which would lie
under the text), written beside it in a temporary copy of its folder: for
maps made elsewhere. Run with Debian's /usr/bin/python3 (PIL).
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from PIL import Image

BOX_BOUND = 2
COVERAGE_BOUND = 0.15
INK = 32
MARGIN = 3


class TextBox:
    def __init__(self, ident, words, x, y, width, height, rotation):
        self.ident, self.words = ident, words
        self.x, self.y, self.width, self.height, self.rotation = x, y, width, height, rotation


def layer_offset(chain):
    return (sum(float(e.get("offsetx", 0)) for e in chain),
            sum(float(e.get("offsety", 0)) for e in chain))


def tmx_boxes(path):
    root = ElementTree.parse(path).getroot()
    boxes = []

    def walk(element, chain):
        for child in element:
            if child.tag == "group":
                walk(child, chain + [child])
            elif child.tag == "objectgroup" and child.get("visible", "1") != "0":
                dx, dy = layer_offset(chain + [child])
                for obj in child.findall("object"):
                    text = obj.find("text")
                    if text is None or obj.get("visible", "1") == "0":
                        continue
                    boxes.append(TextBox(obj.get("id"), text.text or "",
                                         float(obj.get("x", 0)), float(obj.get("y", 0)),
                                         float(obj.get("width", 0)), float(obj.get("height", 0)),
                                         float(obj.get("rotation", 0))))
                    boxes[-1].move = (dx, dy)
    walk(root, [])
    return root.attrib, boxes


def json_boxes(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    boxes = []

    def walk(layers, dx, dy):
        for layer in layers:
            x, y = dx + layer.get("offsetx", 0), dy + layer.get("offsety", 0)
            if layer.get("type") == "group":
                walk(layer.get("layers", []), x, y)
            elif layer.get("type") == "objectgroup" and layer.get("visible", True):
                for obj in layer.get("objects", []):
                    if "text" not in obj or not obj.get("visible", True):
                        continue
                    boxes.append(TextBox(str(obj.get("id")), obj["text"].get("text", ""),
                                         obj.get("x", 0), obj.get("y", 0), obj.get("width", 0),
                                         obj.get("height", 0), obj.get("rotation", 0)))
                    boxes[-1].move = (x, y)
    walk(doc.get("layers", []), 0, 0)
    return {k: str(v) for k, v in doc.items() if not isinstance(v, (list, dict))}, boxes


def corner_on_screen(attributes, box):
    """The box's top-left corner in picture pixels: projected on an
    isometric map (object positions count tile heights along both axes),
    as it is on the others."""
    x, y = box.x + box.move[0], box.y + box.move[1]
    if attributes.get("orientation") != "isometric":
        return x, y
    tile_w, tile_h = float(attributes["tilewidth"]), float(attributes["tileheight"])
    rows = float(attributes["height"])
    across, down = box.x / tile_h, box.y / tile_h
    return ((across - down) * tile_w / 2 + rows * tile_w / 2 + box.move[0],
            (across + down) * tile_h / 2 + box.move[1])


def region(attributes, box, size):
    """The picture's pixels the box may cover once turned, with a margin."""
    cx, cy = corner_on_screen(attributes, box)
    turn = math.radians(box.rotation)
    xs, ys = [], []
    for px, py in ((0, 0), (box.width, 0), (box.width, box.height), (0, box.height)):
        xs.append(cx + px * math.cos(turn) - py * math.sin(turn))
        ys.append(cy + px * math.sin(turn) + py * math.cos(turn))
    return (max(0, int(math.floor(min(xs))) - MARGIN), max(0, int(math.floor(min(ys))) - MARGIN),
            min(size[0], int(math.ceil(max(xs))) + MARGIN),
            min(size[1], int(math.ceil(max(ys))) + MARGIN))


def ink(picture, area):
    """The bounding box of the ink in the area and the sum of its alpha / 255."""
    alpha = picture.getchannel("A").crop(area)
    box = alpha.point(lambda a: 255 if a >= INK else 0).getbbox()
    return box, sum(alpha.getdata()) / 255.0


def text_only_copy(path, folder):
    """A copy of the map holding only its text objects, in `folder`."""
    tree = ElementTree.parse(path)
    root = tree.getroot()
    for element in list(root.iter()):
        for child in list(element):
            if child.tag in ("tileset", "layer", "imagelayer"):
                element.remove(child)
            elif child.tag == "object" and child.find("text") is None:
                element.remove(child)
    root.attrib.pop("backgroundcolor", None)
    target = os.path.join(folder, "text-only-" + os.path.basename(path))
    tree.write(target, encoding="UTF-8", xml_declaration=True)
    return target


def draw(command, out, env=None):
    result = subprocess.run(command + [out], capture_output=True, text=True, env=env)
    if result.returncode != 0 or not os.path.exists(out):
        return None, (result.stderr.strip().splitlines() or ["no picture"])[-1]
    return Image.open(out).convert("RGBA"), ""


def measure_map(path, options, folder):
    drawn = text_only_copy(path, folder) if options.text_only else path
    reader = json_boxes if path.endswith(".json") else tmx_boxes
    attributes, boxes = reader(drawn)
    ours_cmd = [options.tmxrender] + (["--backend", options.backend] if options.backend else [])
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    base = os.path.join(folder, os.path.basename(path))
    ours, why = draw(ours_cmd + [drawn], base + ".ours.png")
    theirs, why_not = draw(["tmxrasterizer", drawn], base + ".editor.png", env)
    if ours is None or theirs is None or ours.size != theirs.size:
        reason = why or why_not or f"sizes differ: {ours and ours.size} {theirs and theirs.size}"
        return [(os.path.basename(path), "-", "", None, None, reason)]
    rows = []
    for box in boxes:
        area = region(attributes, box, ours.size)
        our_box, our_ink = ink(ours, area)
        their_box, their_ink = ink(theirs, area)
        if our_box is None and their_box is None:
            error, ratio = 0, 1.0
        elif our_box is None or their_box is None:
            error, ratio = None, 0.0 if our_box is None else float("inf")
        else:
            error = max(abs(a - b) for a, b in zip(our_box, their_box))
            ratio = our_ink / their_ink if their_ink > 0 else float("inf")
        rows.append((os.path.basename(path), box.ident, box.words, error, ratio, ""))
    return rows


def within(row):
    _, _, _, error, ratio, problem = row
    return (not problem and error is not None and error <= BOX_BOUND
            and abs(ratio - 1) <= COVERAGE_BOUND)


def print_table(rows, markdown):
    line = "| {} | {} | {} | {} | {} | {} |" if markdown else "{:<22} {:>4}  {:<28} {:>7} {:>8}  {}"
    print(line.format("map", "obj", "text", "box px", "coverage", "result"))
    if markdown:
        print("|---|---|---|---|---|---|")
    for row in rows:
        name, ident, words, error, ratio, problem = row
        words = words.replace("\n", " ")
        words = words if len(words) <= 26 else words[:25] + "…"
        print(line.format(name, ident, words, "-" if error is None else error,
                          "-" if ratio is None else f"{ratio:.3f}",
                          problem or ("ok" if within(row) else "OUT")))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tmxrender", required=True)
    parser.add_argument("--backend")
    parser.add_argument("--text-only", action="store_true")
    parser.add_argument("--markdown", action="store_true")
    parser.add_argument("maps", nargs="+")
    options = parser.parse_args()
    rows = []
    for path in options.maps:
        folder = tempfile.mkdtemp(prefix="measure-text-")
        try:
            if options.text_only:
                # The copy sits in a copy of the map's folder, so that the
                # templates it names still resolve.
                copied = os.path.join(folder, "maps")
                shutil.copytree(os.path.dirname(os.path.abspath(path)), copied)
                rows += measure_map(os.path.join(copied, os.path.basename(path)), options, folder)
            else:
                rows += measure_map(os.path.abspath(path), options, folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print_table(rows, options.markdown)
    outside = [row for row in rows if not within(row)]
    print(f"{len(rows) - len(outside)} of {len(rows)} text objects within "
          f"{BOX_BOUND} px and {COVERAGE_BOUND:.0%} coverage")
    return 1 if outside else 0


if __name__ == "__main__":
    sys.exit(main())
