#!/usr/bin/python3
"""Writes the hostile maps of the map model reader's tests into
tests/data/hostile/ (beside the image and TMX loader ones, which
make_hostile_fixtures.py writes; these are named model_*).

Each is what a careless or malicious modder could hand the game: chunks at
or beyond the ends of the coordinates, chunks claiming sizes their data
cannot fill, templates that name themselves, each other or nothing,
animations naming tiles that do not exist, properties whose values do not
fit their type, and an image collection whose images are missing. All are
small; the large ones only claim to be large. Run with Debian's
/usr/bin/python3.
"""
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import b64, gids  # noqa: E402
from make_hostile_fixtures import TILESET, write  # noqa: E402

INT_MIN = -2 ** 31
INT_MAX = 2 ** 31 - 1


def infinite_map(layer_data):
    """An infinite map of 8-pixel tiles with one chunked tile layer named
    "ground" whose data element holds the given chunks."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" '
            'height="4" tilewidth="8" tileheight="8" infinite="1" nextlayerid="2" '
            f'nextobjectid="1">\n{TILESET}'
            f'<layer id="1" name="ground" width="16" height="16">\n{layer_data}\n</layer>\n'
            '</map>\n')


def csv_chunk(x, y, width, height, count):
    """A CSV chunk at (x, y) claiming width x height cells, with count cells
    of tile 1."""
    cells = ",".join(["1"] * count)
    return f' <chunk x="{x}" y="{y}" width="{width}" height="{height}">{cells}</chunk>\n'


def csv_data(*chunks):
    return '<data encoding="csv">\n' + "".join(chunks) + '</data>'


def chunk_maps():
    # One chunk whose last column lies past the largest int.
    write("model_chunk_huge_coords.tmx",
          infinite_map(csv_data(csv_chunk(INT_MAX, INT_MAX, 16, 16, 256))))
    # Two chunks at both ends of the coordinates: each fits, but the layer
    # spanning them would be 2^32 cells wide.
    write("model_chunk_far_apart.tmx",
          infinite_map(csv_data(csv_chunk(INT_MIN, 0, 16, 16, 256),
                                csv_chunk(INT_MAX - 15, 0, 16, 16, 256))))
    # Sizes the data cannot fill: 10^12 cells, 2^24 cells, and negative.
    write("model_chunk_huge_size.tmx",
          infinite_map(csv_data(csv_chunk(0, 0, 1000000, 1000000, 16))))
    write("model_chunk_4096.tmx",
          infinite_map(csv_data(csv_chunk(0, 0, 4096, 4096, 1))))
    write("model_chunk_negative_size.tmx",
          infinite_map(csv_data(csv_chunk(0, 0, -16, 16, 16))))
    # A 16 x 16 chunk whose zlib data expands to 16 MiB.
    bomb = b64(zlib.compress(b"\0" * (16 << 20), 9))
    write("model_chunk_zlib_bomb.tmx", infinite_map(
        f'<data encoding="base64" compression="zlib">\n'
        f' <chunk x="0" y="0" width="16" height="16">{bomb}</chunk>\n</data>'))
    # Base64 chunk data of 3 cells for a 16 x 16 chunk.
    write("model_chunk_short_base64.tmx", infinite_map(
        f'<data encoding="base64">\n <chunk x="-16" y="-16" width="16" height="16">'
        f'{b64(gids([1, 2, 3]))}</chunk>\n</data>'))


def object_map(objects, extra=""):
    """A finite 4 x 4 map with one object group holding the given objects."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" '
            'height="4" tilewidth="8" tileheight="8" infinite="0" nextlayerid="2" '
            f'nextobjectid="10">\n{extra}<objectgroup id="1" name="things">\n{objects}'
            '</objectgroup>\n</map>\n')


def template_naming(source):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<template>\n'
            f' <object name="loop" width="8" height="8" template="{source}"/>\n</template>\n')


def template_maps():
    write("model_template_self.tx", template_naming("model_template_self.tx"))
    write("model_template_self.tmx",
          object_map(' <object id="1" template="model_template_self.tx" x="1" y="1"/>\n'))
    write("model_template_ping.tx", template_naming("model_template_pong.tx"))
    write("model_template_pong.tx", template_naming("model_template_ping.tx"))
    write("model_template_loop.tmx",
          object_map(' <object id="1" template="model_template_ping.tx" x="1" y="1"/>\n'))
    write("model_template_missing.tmx",
          object_map(' <object id="1" template="model_no_such.tx" x="1" y="1"/>\n'))


def tileset_maps():
    # Tile 0 of the 256-tile sheet animated through tiles 9999 and -5.
    animated = TILESET.replace(
        "</tileset>",
        ' <tile id="0">\n  <animation>\n   <frame tileid="9999" duration="100"/>\n'
        '   <frame tileid="-5" duration="100"/>\n   <frame tileid="1" duration="100"/>\n'
        '  </animation>\n </tile>\n</tileset>')
    write("model_animation_missing_tiles.tmx", object_map("", animated))
    # An image collection whose two images do not exist.
    collection = ('<tileset firstgid="1" name="gone" tilewidth="16" tileheight="16" '
                  'tilecount="2" columns="0">\n'
                  ' <tile id="0"><image width="16" height="16" source="model_missing_a.png"/>'
                  '</tile>\n'
                  ' <tile id="1"><image width="16" height="16" source="model_missing_b.png"/>'
                  '</tile>\n</tileset>\n')
    write("model_collection_missing_images.tmx", object_map("", collection))


def property_maps():
    # Values that do not fit their types; the string is there to show that
    # the good ones around them are kept.
    props = ('<properties>\n'
             ' <property name="lives" type="int" value="abc"/>\n'
             ' <property name="speed" type="float" value="x1"/>\n'
             ' <property name="alive" type="bool" value="maybe"/>\n'
             ' <property name="tint" type="color" value="#zz"/>\n'
             ' <property name="target" type="object" value="me"/>\n'
             ' <property name="kind" type="vector" value="1"/>\n'
             ' <property name="title" value="kept"/>\n'
             '</properties>\n')
    write("model_property_wrong_type.tmx", object_map("", props))


if __name__ == "__main__":
    chunk_maps()
    template_maps()
    tileset_maps()
    property_maps()
