#!/usr/bin/python3
"""Writes the maps of the text object checks (tests/text_objects.cmake,
scripts/measure_text.py): maps holding only object layers of text objects,
each attribute alone and in combination, several sizes, wrapped and not,
boxes their lines overflow, turned ones, on every orientation, plus one map
written in JSON with the same objects as its TMX twin.

Run with Debian's interpreter: scripts/make_text_fixtures.py
Writes into tests/data/text/. The objects of a map stand apart, so that the
ink each one leaves can be told from its neighbours' (measure_text.py looks
at each object's box, turned and placed as the editor places it).
"""
import json
import os
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import write_file  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "text")

PANGRAM = "The quick brown fox jumps over the lazy dog"
KERNED = "AVAWAY To Ty LT"

# The editor's defaults for a text object; only what differs is written.
DEFAULTS = {"fontfamily": "sans-serif", "pixelsize": 16, "wrap": False, "color": "#000000",
            "bold": False, "italic": False, "underline": False, "strikeout": False,
            "kerning": True, "halign": "left", "valign": "top"}


def text(x, y, w, h, words, rotation=0, **attributes):
    """One text object: its box, its words and the attributes it sets."""
    unknown = set(attributes) - set(DEFAULTS)
    assert not unknown, unknown
    return {"x": x, "y": y, "width": w, "height": h, "rotation": rotation, "text": words,
            "attributes": attributes}


def grid(boxes, columns, cell_w, cell_h, margin=8):
    """Lays objects given as (w, h, words, attributes) out in a grid of
    cells of cell_w x cell_h, left to right, top to bottom."""
    placed = []
    for k, (w, h, words, attributes) in enumerate(boxes):
        x = margin + (k % columns) * cell_w
        y = margin + (k // columns) * cell_h
        placed.append(text(x, y, w, h, words, **attributes))
    return placed


def xml_attribute(value):
    if isinstance(value, bool):
        return "1" if value else "0"
    return escape(str(value), {'"': "&quot;"})


def text_element(obj, number):
    attributes = "".join(f' {k}="{xml_attribute(v)}"' for k, v in obj["attributes"].items())
    turn = f' rotation="{obj["rotation"]}"' if obj["rotation"] else ""
    return (f'  <object id="{number}" x="{obj["x"]}" y="{obj["y"]}" width="{obj["width"]}" '
            f'height="{obj["height"]}"{turn}>\n'
            f'   <text{attributes}>{escape(obj["text"])}</text>\n  </object>\n')


def orientation_attributes(orientation):
    extra = {"orthogonal": "", "isometric": "",
             "staggered": ' staggeraxis="y" staggerindex="odd"',
             "hexagonal": ' hexsidelength="8" staggeraxis="y" staggerindex="odd"'}
    return f'orientation="{orientation}"{extra[orientation]}'


def tmx(columns, rows, layers, orientation="orthogonal", tile=(16, 16)):
    """A map of no tiles whose object layers are (name, objects, layer
    attributes) tuples."""
    body, number = [], 1
    for index, (name, objects, extra) in enumerate(layers):
        body.append(f' <objectgroup id="{index + 1}" name="{name}"{extra}>\n')
        for obj in objects:
            body.append(text_element(obj, number))
            number += 1
        body.append(' </objectgroup>\n')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.8" tiledversion="1.8.2" {orientation_attributes(orientation)} '
            f'renderorder="right-down" width="{columns}" height="{rows}" '
            f'tilewidth="{tile[0]}" tileheight="{tile[1]}" infinite="0" '
            f'nextlayerid="{len(layers) + 1}" nextobjectid="{number}">\n'
            + "".join(body) + '</map>\n')


def json_map(columns, rows, layers):
    """The same map as an orthogonal JSON document."""
    json_layers, number = [], 1
    for index, (name, objects, _) in enumerate(layers):
        json_objects = []
        for obj in objects:
            shown = {"text": obj["text"]}
            shown.update(obj["attributes"])
            json_objects.append({"id": number, "name": "", "type": "", "visible": True,
                                 "x": obj["x"], "y": obj["y"], "width": obj["width"],
                                 "height": obj["height"], "rotation": obj["rotation"],
                                 "text": shown})
            number += 1
        json_layers.append({"id": index + 1, "name": name, "type": "objectgroup",
                            "draworder": "topdown", "opacity": 1, "visible": True,
                            "x": 0, "y": 0, "objects": json_objects})
    return json.dumps({"type": "map", "version": "1.8", "tiledversion": "1.8.2",
                       "orientation": "orthogonal", "renderorder": "right-down",
                       "width": columns, "height": rows, "tilewidth": 16, "tileheight": 16,
                       "infinite": False, "nextlayerid": len(layers) + 1,
                       "nextobjectid": number, "layers": json_layers, "tilesets": []},
                      indent=1) + "\n"


def attribute_objects():
    """Each attribute alone, then in combination."""
    alone = [
        (150, 24, "Plain default text", {}),
        (150, 24, "Bold words here", {"bold": True}),
        (150, 24, "Italic words here", {"italic": True}),
        (150, 24, "Underlined words", {"underline": True}),
        (150, 24, "Struck-out words", {"strikeout": True}),
        (150, 24, KERNED, {"kerning": False}),
        (150, 24, KERNED, {}),
        (150, 24, "Red half seen", {"color": "#80ff0000"}),
        (150, 24, "Serif family", {"fontfamily": "serif"}),
        (150, 24, "Monospace family", {"fontfamily": "monospace"}),
        (150, 24, "Blue words", {"color": "#0000ff"}),
        (150, 24, "Centred", {"halign": "center"}),
        (150, 24, "To the right", {"halign": "right"}),
        (150, 40, "Low down", {"valign": "bottom"}),
        (150, 40, "In the middle", {"valign": "center"}),
    ]
    combined = [
        (150, 40, "All at once", {"bold": True, "italic": True, "underline": True,
                                  "strikeout": True, "color": "#c000a000"}),
        (150, 40, "Serif bold italic", {"fontfamily": "serif", "bold": True,
                                        "italic": True, "halign": "right",
                                        "valign": "bottom"}),
        (150, 40, "Mono bold centred", {"fontfamily": "monospace", "bold": True,
                                        "halign": "center", "valign": "center",
                                        "underline": True}),
    ]
    return grid(alone + combined, 3, 170, 56)


def size_objects():
    sizes = [8, 10, 12, 16, 20, 24, 32, 48]
    return grid([(300, size * 2, f"Size {size} Agjy", {"pixelsize": size}) for size in sizes],
                2, 320, 100)


def wrap_objects():
    boxes = [
        (120, 80, PANGRAM, {"wrap": True}),
        (120, 80, PANGRAM, {"wrap": False}),
        (120, 80, PANGRAM, {"wrap": True, "halign": "center"}),
        (120, 80, PANGRAM, {"wrap": True, "halign": "right"}),
        (120, 80, PANGRAM, {"wrap": True, "halign": "justify"}),
        (120, 80, PANGRAM, {"wrap": True, "valign": "bottom", "halign": "center"}),
        (120, 36, PANGRAM, {"wrap": True}),
        (120, 36, PANGRAM, {"wrap": True, "valign": "bottom"}),
        (120, 36, PANGRAM, {"wrap": True, "valign": "center", "halign": "right"}),
        (120, 80, "First line\nSecond line\n\nFourth", {}),
        (120, 30, "First line\nSecond line\nThird line", {"valign": "center"}),
        (60, 24, "Clipped at the box's right side", {}),
    ]
    return grid(boxes, 3, 140, 100)


def rotation_objects():
    turns = [15, 30, 90, 180, -45, 270]
    placed = []
    for k, turn in enumerate(turns):
        x = 90 + (k % 3) * 170
        y = 90 + (k // 3) * 170
        placed.append(text(x, y, 90, 40, "Turned words", rotation=turn,
                           wrap=True, halign="center", bold=k % 2 == 1))
    return placed


def look_layers():
    """Layer opacity, tint and offset over text."""
    objects = [text(8, 8, 200, 24, "Half opaque layer"), text(8, 40, 200, 24, "Tinted layer"),
               text(8, 72, 200, 24, "Moved layer", color="#ffffff")]
    return [("opacity", [objects[0]], ' opacity="0.5"'),
            ("tint", [objects[1]], ' tintcolor="#ff0000"'),
            ("offset", [objects[2]], ' offsetx="13" offsety="7"')]


def orientation_objects():
    return [text(20, 20, 110, 40, "Placed here", wrap=True),
            text(40, 90, 100, 30, "Turned", rotation=30, bold=True),
            text(120, 40, 80, 40, "Right low", halign="right", valign="bottom",
                 underline=True)]


def main():
    write_file(os.path.join(OUT, "attributes.tmx"),
               tmx(33, 22, [("text", attribute_objects(), "")]))
    write_file(os.path.join(OUT, "attributes.json"),
               json_map(33, 22, [("text", attribute_objects(), "")]))
    write_file(os.path.join(OUT, "sizes.tmx"), tmx(40, 26, [("text", size_objects(), "")]))
    write_file(os.path.join(OUT, "wrap.tmx"), tmx(27, 26, [("text", wrap_objects(), "")]))
    write_file(os.path.join(OUT, "rotation.tmx"),
               tmx(37, 26, [("text", rotation_objects(), "")]))
    write_file(os.path.join(OUT, "layers.tmx"), tmx(16, 8, look_layers()))
    for orientation in ("isometric", "staggered", "hexagonal"):
        tile = (32, 16) if orientation == "isometric" else (16, 16)
        write_file(os.path.join(OUT, f"{orientation}.tmx"),
                   tmx(16, 16, [("text", orientation_objects(), "")], orientation, tile))


if __name__ == "__main__":
    main()
