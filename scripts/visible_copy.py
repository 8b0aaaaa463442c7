#!/usr/bin/python3
"""Writes a copy of a TMX map holding only what a game draws.

    visible_copy.py MAP OUT

Shape and text objects (objects without a gid, and not made from a
template, which may hold one) are game data, not pictures, and the map's
background colour is left to the game; the editor's renderer would draw the
first and leaves out the second. OUT should sit beside MAP so that the
paths the map names still resolve.
"""
import sys
import xml.etree.ElementTree as ElementTree


def visible_copy(source, target):
    tree = ElementTree.parse(source)
    root = tree.getroot()
    root.attrib.pop("backgroundcolor", None)
    # Collision shapes inside tilesets are not drawn by either renderer.
    for group in root.iter("objectgroup"):
        for obj in list(group.findall("object")):
            if "gid" not in obj.attrib and "template" not in obj.attrib:
                group.remove(obj)
    tree.write(target, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    visible_copy(sys.argv[1], sys.argv[2])
