#!/usr/bin/python3
"""Writes the project (.tiled-project) fixtures of the property types tests
into tests/data/project/.

types.tiled-project holds enums of both storages, with and without flags,
and classes with defaults of every type, a nested class with a default of
its own, and classes limited by useAs (or not, as files before 1.9 have
them). map.tmx and its JSON twin map.tmj use them: class properties with
some members given, elements whose class names a class (usable for them or
not), enum values inside and outside their enums. tests/test_TMXProject.cpp
holds, worked out by hand, what the map is with and without the project.
The refused projects (classes containing themselves, nesting too deep,
enums too large) are written by the test itself. Run with Debian's
/usr/bin/python3.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tmx_fixtures import grid_sheet, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "project")

PROJECT = {
    "automappingRulesFile": "",
    "commands": [],
    "extensionsPath": "extensions",
    "folders": ["."],
    "propertyTypes": [
        {"id": 1, "name": "Dir", "type": "enum", "storageType": "string",
         "values": ["N", "E", "S", "W"], "valuesAsFlags": False},
        {"id": 2, "name": "Level", "type": "enum", "storageType": "int",
         "values": ["Low", "Mid", "High"], "valuesAsFlags": False},
        {"id": 3, "name": "Tags", "type": "enum", "storageType": "string",
         "values": ["Fire", "Ice", "Poison"], "valuesAsFlags": True},
        {"id": 4, "name": "Bits", "type": "enum", "storageType": "int",
         "values": ["A", "B", "C"], "valuesAsFlags": True},
        # No type: an enum, as editors before 1.8 wrote them.
        {"id": 5, "name": "Old", "values": ["x", "y"]},
        {"id": 6, "name": "Inner", "type": "class", "color": "#ff102030", "drawFill": True,
         "useAs": ["property"],
         "members": [{"name": "hp", "type": "int", "value": 10},
                     {"name": "tint", "type": "color", "value": "#ff0000"},
                     {"name": "dir", "type": "string", "propertyType": "Dir", "value": "E"}]},
        {"id": 7, "name": "Stats", "type": "class", "color": "#ffa0a0a4", "drawFill": False,
         "useAs": ["property", "map", "layer", "object", "tile", "tileset"],
         "members": [{"name": "name", "type": "string", "value": "none"},
                     {"name": "speed", "type": "float", "value": 1.5},
                     {"name": "inner", "type": "class", "propertyType": "Inner",
                      "value": {"hp": 20}},
                     {"name": "target", "type": "object", "value": 0},
                     {"name": "icon", "type": "file", "value": "icon.png"},
                     {"name": "alive", "type": "bool", "value": True}]},
        {"id": 8, "name": "OnlyObjects", "type": "class", "useAs": ["object"],
         "members": [{"name": "kind", "type": "string", "value": "obj"}]},
        # No useAs: any element, as files before 1.9 have their classes.
        {"id": 9, "name": "Legacy", "type": "class",
         "members": [{"name": "old", "type": "int", "value": 7}]},
    ],
}

# Enum-valued properties of the layer: (name, type, enum, value).
ENUM_VALUES = [
    ("dir", "string", "Dir", "S"),
    ("level", "int", "Level", "2"),
    ("tags", "string", "Tags", "Fire,Poison"),
    ("bits", "int", "Bits", "5"),
    ("nobits", "int", "Bits", "0"),
    ("baddir", "string", "Dir", "Up"),
    ("badlevel", "int", "Level", "3"),
    ("badbits", "int", "Bits", "8"),
    ("badtags", "string", "Tags", "Fire,Wind"),
]


def xml_enum(name, kind, enum, value):
    return ('   <property name="%s" type="%s" propertytype="%s" value="%s"/>\n'
            % (name, kind, enum, value))


MAP_TMX = """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" class="Stats" orientation="orthogonal" \
renderorder="right-down" width="2" height="1" tilewidth="16" tileheight="16" infinite="0" \
nextlayerid="3" nextobjectid="4">
 <properties>
  <property name="speed" type="float" value="3"/>
  <property name="hero" type="class" propertytype="Stats">
   <properties>
    <property name="name" value="Hero"/>
    <property name="inner" type="class" propertytype="Inner">
     <properties>
      <property name="dir" propertytype="Dir" value="N"/>
     </properties>
    </property>
   </properties>
  </property>
 </properties>
 <tileset firstgid="1" name="tiles" class="Legacy" tilewidth="16" tileheight="16" \
tilecount="2" columns="2">
  <image source="sheet.png" width="32" height="16"/>
  <tile id="0" class="OnlyObjects"/>
 </tileset>
 <layer id="1" name="ground" class="OnlyObjects" width="2" height="1">
  <properties>
%s  </properties>
  <data encoding="csv">1,2</data>
 </layer>
 <objectgroup id="2" name="things">
  <object id="1" name="a" class="OnlyObjects" x="0" y="0"/>
  <object id="2" name="b" class="Legacy" x="0" y="0">
   <properties>
    <property name="old" type="int" value="8"/>
   </properties>
  </object>
  <object id="3" name="c" class="Nothing" x="0" y="0"/>
 </objectgroup>
</map>
""" % "".join(xml_enum(*entry) for entry in ENUM_VALUES)


def json_value(kind, value):
    return int(value) if kind == "int" else value


MAP_TMJ = {
    "type": "map", "version": "1.10", "class": "Stats", "orientation": "orthogonal",
    "renderorder": "right-down", "width": 2, "height": 1, "tilewidth": 16, "tileheight": 16,
    "infinite": False, "nextlayerid": 3, "nextobjectid": 4,
    "properties": [
        {"name": "speed", "type": "float", "value": 3},
        {"name": "hero", "type": "class", "propertytype": "Stats",
         "value": {"name": "Hero", "inner": {"dir": "N"}}},
    ],
    "tilesets": [{"firstgid": 1, "name": "tiles", "class": "Legacy", "tilewidth": 16,
                  "tileheight": 16, "tilecount": 2, "columns": 2, "image": "sheet.png",
                  "imagewidth": 32, "imageheight": 16, "margin": 0, "spacing": 0,
                  "tiles": [{"id": 0, "class": "OnlyObjects"}]}],
    "layers": [
        {"type": "tilelayer", "id": 1, "name": "ground", "class": "OnlyObjects", "width": 2,
         "height": 1, "x": 0, "y": 0, "opacity": 1, "visible": True, "data": [1, 2],
         "properties": [{"name": n, "type": k, "propertytype": e, "value": json_value(k, v)}
                        for n, k, e, v in ENUM_VALUES]},
        {"type": "objectgroup", "id": 2, "name": "things", "opacity": 1, "visible": True,
         "x": 0, "y": 0, "draworder": "topdown",
         "objects": [
             {"id": 1, "name": "a", "class": "OnlyObjects", "x": 0, "y": 0, "width": 0,
              "height": 0, "rotation": 0, "visible": True},
             {"id": 2, "name": "b", "class": "Legacy", "x": 0, "y": 0, "width": 0,
              "height": 0, "rotation": 0, "visible": True,
              "properties": [{"name": "old", "type": "int", "value": 8}]},
             {"id": 3, "name": "c", "class": "Nothing", "x": 0, "y": 0, "width": 0,
              "height": 0, "rotation": 0, "visible": True}]},
    ],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    grid_sheet((32, 16), (16, 16), (2, 1)).save(os.path.join(OUT, "sheet.png"))
    write(OUT, "types.tiled-project", json.dumps(PROJECT, indent=4) + "\n")
    write(OUT, "map.tmx", MAP_TMX)
    write(OUT, "map.tmj", json.dumps(MAP_TMJ, indent=1) + "\n")


if __name__ == "__main__":
    main()
