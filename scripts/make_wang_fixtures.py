#!/usr/bin/python3
"""Writes the Wang set and terrain maps of the readers' tests into
tests/data/wang/.

Each map comes in both syntaxes (.tmx and .tmj) where the editor has one:
Wang sets of every type with classes, properties and colours; an external
tileset holding a set; old terrains (editors 0.x to 1.4, `terraintypes` and
a tile's `terrain`); old Wang sets (editors 1.1 to 1.4: corner and edge
colours apart, one hex number as a wangid); and hostile sets (wangids of
the wrong length, naming colours the set lacks, too many colours). The
readers' tests (tests/test_WangSets.cpp) know what each holds by hand;
tmxinfo's comparison with the editor's export reads the maps the editor
opens. Run with Debian's /usr/bin/python3, which has PIL.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tmx_fixtures import data_element, grid_sheet, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "wang")
HEADER = '<?xml version="1.0" encoding="UTF-8"?>\n'
# A 4 x 2 sheet of 16-pixel tiles: tile ids 0 to 7.
SHEET = "sheet.png"
IMAGE = '  <image source="%s" width="64" height="32"/>\n' % SHEET
# Every map is 3 x 2 cells of this layer (gids; 0x80000000 flips tile 1).
CELLS = [1, 2, 0x80000000 | 2, 3, 0, 5]


def tmx_map(tilesets, version="1.8"):
    return (HEADER + '<map version="%s" orientation="orthogonal" renderorder="right-down" '
            'width="3" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" '
            'nextobjectid="1">\n%s <layer id="1" name="ground" width="3" height="2">\n  %s\n'
            ' </layer>\n</map>\n') % (version, tilesets, data_element(CELLS, "csv", 3))


def tileset_xml(inner, attrs=' firstgid="1"'):
    return (' <tileset%s name="tiles" tilewidth="16" tileheight="16" tilecount="8" '
            'columns="4">\n%s%s </tileset>\n') % (attrs, IMAGE, inner)


# The modern sets: a corner set with a class and properties, an edge set,
# a mixed one; tile 1 is repeated (the last counts).
MODERN_XML = """  <wangsets>
   <wangset name="Ground" class="Floor" type="corner" tile="0">
    <properties><property name="depth" type="int" value="2"/></properties>
    <wangcolor name="Grass" class="Soft" color="#00ff00" tile="0" probability="0.5">
     <properties><property name="speed" type="float" value="1.5"/></properties>
    </wangcolor>
    <wangcolor name="Water" color="#0000ff" tile="3" probability="1"/>
    <wangtile tileid="0" wangid="0,1,0,1,0,1,0,1"/>
    <wangtile tileid="1" wangid="0,1,0,1,0,1,0,1"/>
    <wangtile tileid="1" wangid="0,2,0,1,0,1,0,1"/>
    <wangtile tileid="2" wangid="0,2,0,2,0,1,0,1"/>
    <wangtile tileid="4" wangid="0,2,0,2,0,2,0,2"/>
   </wangset>
   <wangset name="Roads" type="edge" tile="-1">
    <wangcolor name="Road" color="#808080" tile="-1" probability="1"/>
    <wangtile tileid="2" wangid="1,0,1,0,0,0,0,0"/>
   </wangset>
   <wangset name="Both" type="mixed" tile="-1">
    <wangcolor name="A" color="#ff000080" tile="-1" probability="1"/>
    <wangtile tileid="5" wangid="1,1,0,0,0,0,0,1"/>
   </wangset>
  </wangsets>
"""

MODERN_JSON = [
    {"name": "Ground", "class": "Floor", "type": "corner", "tile": 0,
     "properties": [{"name": "depth", "type": "int", "value": 2}],
     "colors": [{"name": "Grass", "class": "Soft", "color": "#00ff00", "tile": 0,
                 "probability": 0.5,
                 "properties": [{"name": "speed", "type": "float", "value": 1.5}]},
                {"name": "Water", "color": "#0000ff", "tile": 3, "probability": 1}],
     "wangtiles": [{"tileid": 0, "wangid": [0, 1, 0, 1, 0, 1, 0, 1]},
                   {"tileid": 1, "wangid": [0, 1, 0, 1, 0, 1, 0, 1]},
                   {"tileid": 1, "wangid": [0, 2, 0, 1, 0, 1, 0, 1]},
                   {"tileid": 2, "wangid": [0, 2, 0, 2, 0, 1, 0, 1]},
                   {"tileid": 4, "wangid": [0, 2, 0, 2, 0, 2, 0, 2]}]},
    {"name": "Roads", "type": "edge", "tile": -1,
     "colors": [{"name": "Road", "color": "#808080", "tile": -1, "probability": 1}],
     "wangtiles": [{"tileid": 2, "wangid": [1, 0, 1, 0, 0, 0, 0, 0]}]},
    {"name": "Both", "type": "mixed", "tile": -1,
     "colors": [{"name": "A", "color": "#ff000080", "tile": -1, "probability": 1}],
     "wangtiles": [{"tileid": 5, "wangid": [1, 1, 0, 0, 0, 0, 0, 1]}]},
]

# Old terrains: Grass (with a property), Water, Sand; tile 1 has no
# bottom-left terrain, tile 4 only a bottom-right one.
TERRAINS_XML = """  <terraintypes>
   <terrain name="Grass" tile="0">
    <properties><property name="speed" type="int" value="3"/></properties>
   </terrain>
   <terrain name="Water" tile="3"/>
   <terrain name="Sand" tile="-1"/>
  </terraintypes>
  <tile id="0" terrain="0,0,0,0"/>
  <tile id="1" terrain="0,1,,2" probability="0.5"/>
  <tile id="4" terrain=",,,1"/>
"""

TERRAINS_JSON = {
    "terrains": [{"name": "Grass", "tile": 0,
                  "properties": [{"name": "speed", "type": "int", "value": 3}]},
                 {"name": "Water", "tile": 3}, {"name": "Sand", "tile": -1}],
    "tiles": [{"id": 0, "terrain": [0, 0, 0, 0]},
              {"id": 1, "terrain": [0, 1, -1, 2], "probability": 0.5},
              {"id": 4, "terrain": [-1, -1, -1, 1]}],
}

# An old Wang set: an edge colour, two corner colours, another edge colour,
# in that order; wangids as one hex number, a digit per place from the
# lowest, corner and edge colours counted apart.
LEGACY_XML = """  <wangsets>
   <wangset name="Old" tile="3">
    <wangedgecolor name="E1" color="#123456" tile="-1" probability="1"/>
    <wangcornercolor name="C1" color="#ff0000" tile="-1" probability="1"/>
    <wangcornercolor name="C2" color="#00ff00" tile="2" probability="0.5"/>
    <wangedgecolor name="E2" color="#0000ff" tile="-1" probability="1"/>
    <wangtile tileid="0" wangid="0x10101010"/>
    <wangtile tileid="1" wangid="0x21212121"/>
    <wangtile tileid="2" wangid="0x3000002"/>
    <wangtile tileid="5" wangid="0x11223344"/>
    <wangtile tileid="6" wangid="0x0"/>
   </wangset>
  </wangsets>
"""

# The same kind of old set in JSON: edge and corner colours in lists of
# their own (the edge colours come first in the set's one list), a wangid as
# eight numbers counted in those lists.
LEGACY_JSON = [{
    "name": "Old", "tile": 3,
    "edgecolors": [{"name": "E1", "color": "#123456", "tile": -1, "probability": 1},
                   {"name": "E2", "color": "#0000ff", "tile": -1, "probability": 1}],
    "cornercolors": [{"name": "C1", "color": "#ff0000", "tile": -1, "probability": 1},
                     {"name": "C2", "color": "#00ff00", "tile": 2, "probability": 0.5}],
    "wangtiles": [{"tileid": 0, "wangid": [0, 1, 0, 1, 0, 1, 0, 1],
                   "dflip": False, "hflip": False, "vflip": False},
                  {"tileid": 1, "wangid": [1, 2, 1, 2, 1, 2, 1, 2]},
                  {"tileid": 2, "wangid": [2, 0, 0, 0, 0, 0, 3, 0]}]}]

# Refused parts: wangids too long, too short, naming colour 3 of two, not a
# number, a hex number too long; a set of 300 colours (255 are kept).
HOSTILE_XML = """  <wangsets>
   <wangset name="Bad" type="corner" tile="-1">
    <wangcolor name="A" color="#ff0000" tile="-1" probability="1"/>
    <wangcolor name="B" color="#00ff00" tile="-1" probability="1"/>
    <wangtile tileid="0" wangid="0,1,0,1,0,1,0,1,0"/>
    <wangtile tileid="1" wangid="0,1,0,1"/>
    <wangtile tileid="2" wangid="0,3,0,1,0,1,0,1"/>
    <wangtile tileid="3" wangid="0,x,0,1,0,1,0,1"/>
    <wangtile tileid="4" wangid="0x1111111111"/>
    <wangtile tileid="5" wangid="0,2,0,2,0,2,0,2"/>
   </wangset>
   <wangset name="Many" type="corner" tile="-1">
%s   </wangset>
  </wangsets>
""" % "".join('    <wangcolor name="c%d" color="#000000" tile="-1" probability="1"/>\n' % i
              for i in range(300))


def json_map(tileset_fields):
    tileset = {"firstgid": 1, "name": "tiles", "tilewidth": 16, "tileheight": 16,
               "tilecount": 8, "columns": 4, "image": SHEET, "imagewidth": 64,
               "imageheight": 32, "margin": 0, "spacing": 0}
    tileset.update(tileset_fields)
    return json.dumps({"type": "map", "version": "1.8", "orientation": "orthogonal",
                       "renderorder": "right-down", "width": 3, "height": 2,
                       "tilewidth": 16, "tileheight": 16, "infinite": False,
                       "nextlayerid": 2, "nextobjectid": 1, "tilesets": [tileset],
                       "layers": [{"type": "tilelayer", "id": 1, "name": "ground",
                                   "width": 3, "height": 2, "x": 0, "y": 0, "opacity": 1,
                                   "visible": True, "data": CELLS}]}, indent=1) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    grid_sheet((64, 32), (16, 16), (4, 2)).save(os.path.join(OUT, SHEET))
    write(OUT, "wangsets.tmx", tmx_map(tileset_xml(MODERN_XML)))
    write(OUT, "wangsets.tmj", json_map({"wangsets": MODERN_JSON}))
    write(OUT, "external.tsx", HEADER + tileset_xml(MODERN_XML, "")[1:])
    write(OUT, "external.tmx", tmx_map(' <tileset firstgid="1" source="external.tsx"/>\n'))
    write(OUT, "terrains.tmx", tmx_map(tileset_xml(TERRAINS_XML), "1.2"))
    write(OUT, "terrains.tmj", json_map(TERRAINS_JSON))
    write(OUT, "legacy_wang.tmx", tmx_map(tileset_xml(LEGACY_XML), "1.2"))
    write(OUT, "legacy_wang.tmj", json_map({"wangsets": LEGACY_JSON}))
    # The editor refuses a map with a wrong wangid, so this one is not
    # compared with its export (its name says so to the comparison).
    write(OUT, "hostile_wang.tmx.bad", tmx_map(tileset_xml(HOSTILE_XML)))


if __name__ == "__main__":
    main()
