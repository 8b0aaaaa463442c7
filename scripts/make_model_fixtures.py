#!/usr/bin/python3
"""Writes the maps, tilesets, templates and images of the map model reader's
tests into tests/data/model/.

Each map shows one group of features of the editor's TMX format: map
attributes, properties of every type, tilesets (embedded, external, cut with
margin and spacing, image collections, per-tile data), the layer tree and
its attributes, objects of every shape, templates, infinite maps in chunks,
image layers, and a map in a sub-folder naming its files relative to itself.
All files are small and written as the editor writes them, so that the
editor itself opens each of them (its JSON export is the reference other
tests compare with). Run with Debian's /usr/bin/python3, which has PIL, and
the zstd command on the PATH (the TMX fixture script, whose helpers this one
uses, needs it).
"""
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tmx_fixtures import data_element, flagged, grid_sheet, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "model")

HEADER = '<?xml version="1.0" encoding="UTF-8"?>\n'
# The editor's version attributes, as the one that checks these files writes them.
VERSIONS = 'version="1.8" tiledversion="1.8.2"'


def save(image, *parts):
    path = os.path.join(OUT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path)


def put(text, *parts):
    """Writes a file under OUT, making its folder."""
    folder = os.path.join(OUT, *parts[:-1])
    os.makedirs(folder, exist_ok=True)
    write(folder, parts[-1], text)


def tmx_map(attrs, body, size=(4, 4), tile=(16, 16)):
    """A map document with the given extra attributes and inner elements."""
    return (HEADER + '<map %s orientation="orthogonal" renderorder="right-down" width="%d" '
            'height="%d" tilewidth="%d" tileheight="%d"%s>\n%s</map>\n') % (
                VERSIONS, size[0], size[1], tile[0], tile[1], attrs, body)


def image_map(attrs, body, size=(4, 4), tile=(16, 16)):
    """A map whose own attributes are given whole (orientation included)."""
    return (HEADER + '<map %s width="%d" height="%d" tilewidth="%d" tileheight="%d"%s>\n'
            '%s</map>\n') % (VERSIONS, size[0], size[1], tile[0], tile[1], attrs, body)


def props(*entries):
    """A properties element; each entry is one property element's text."""
    return "<properties>\n%s</properties>\n" % "".join("  %s\n" % e for e in entries)


def tile_layer(attrs, gids, width, form="csv"):
    return '<layer%s width="%d" height="%d">\n %s\n</layer>\n' % (
        attrs, width, len(gids) // width, data_element(gids, form, width))


# ---- Images ---------------------------------------------------------------------

def images():
    # 8 tiles of 16 x 16 in a 4 x 2 grid.
    save(grid_sheet((64, 32), (16, 16), (4, 2)), "terrain.png")
    # Margin 1 and spacing 2 around 3 x 2 tiles of 16: 54 x 36 pixels.
    save(grid_sheet((54, 36), (16, 16), (3, 2), margin=1, spacing=2), "framed.png")
    # Spacing 2 without margin: 34 pixels hold two 16-pixel tiles, since no
    # spacing follows the last column.
    save(grid_sheet((34, 16), (16, 16), (2, 1), spacing=2), "spaced34x16.png")
    # An image collection's pictures, each of its own size.
    for name, size, colour in (("rock", (16, 16), (120, 120, 120, 255)),
                               ("tree", (32, 48), (30, 140, 40, 255)),
                               ("sign", (24, 8), (160, 110, 60, 255))):
        save(Image.new("RGBA", size, colour), "collection", name + ".png")
    save(Image.new("RGBA", (40, 30), (90, 160, 220, 255)), "backdrop.png")
    save(grid_sheet((32, 16), (16, 16), (2, 1)), "templates", "props.png")


# ---- Maps -----------------------------------------------------------------------

def map_attribute_maps():
    """A hexagonal map with every map attribute and a staggered one with
    6-digit colours."""
    put(image_map(
        ' orientation="hexagonal" renderorder="left-up" hexsidelength="6" staggeraxis="x"'
        ' staggerindex="even" parallaxoriginx="12.5" parallaxoriginy="-4"'
        ' backgroundcolor="#80112233" class="Level" infinite="0" nextlayerid="2"'
        ' nextobjectid="1"',
        props('<property name="music" value="cave.ogg"/>',
              '<property name="difficulty" type="int" value="3"/>')
        + tile_layer(' id="1" name="ground"', [0] * 16, 4),
        tile=(14, 12)), "map_hexagonal.tmx")
    put(image_map(
        ' orientation="staggered" renderorder="right-up" staggeraxis="y" staggerindex="odd"'
        ' backgroundcolor="#a0b0c0" infinite="0" nextlayerid="2" nextobjectid="1"',
        tile_layer(' id="1" name="ground"', [0] * 6, 3),
        size=(3, 2), tile=(32, 16)), "map_staggered.tmx")


def property_map():
    """Properties of every type on the map, and some on a layer, a tileset,
    a tile and an object."""
    everything = props(
        '<property name="title" value="Cave"/>',
        '<property name="story">line one\nline two</property>',
        '<property name="count" type="int" value="42"/>',
        '<property name="depth" type="int" value="-7"/>',
        '<property name="speed" type="float" value="2.5"/>',
        '<property name="dark" type="bool" value="true"/>',
        '<property name="windy" type="bool" value="false"/>',
        '<property name="tint" type="color" value="#8000ff00"/>',
        '<property name="sky" type="color" value="#112233"/>',
        '<property name="nothing" type="color" value=""/>',
        '<property name="portrait" type="file" value="../img/hero.png"/>',
        '<property name="target" type="object" value="3"/>',
        '<property name="stats" type="class" propertytype="Stats">\n'
        '   <properties>\n'
        '    <property name="hp" type="int" value="10"/>\n'
        '    <property name="origin" type="class" propertytype="Point">\n'
        '     <properties>\n'
        '      <property name="x" type="float" value="1.5"/>\n'
        '     </properties>\n'
        '    </property>\n'
        '   </properties>\n'
        '  </property>')
    tileset = ('<tileset firstgid="1" name="terrain" tilewidth="16" tileheight="16" '
               'tilecount="8" columns="4">\n'
               ' <image source="terrain.png" width="64" height="32"/>\n'
               ' %s <tile id="2">\n  %s </tile>\n</tileset>\n') % (
                   props('<property name="solid" type="bool" value="true"/>'),
                   props('<property name="cost" type="float" value="0.25"/>'))
    layer = ('<layer id="1" name="ground" width="2" height="1">\n'
             ' %s <data encoding="csv">1,3</data>\n</layer>\n'
             % props('<property name="z" type="int" value="5"/>'))
    objects = ('<objectgroup id="2" name="things">\n'
               ' <object id="3" name="door" x="8" y="8" width="16" height="16">\n'
               '  %s </object>\n</objectgroup>\n'
               % props('<property name="opens" type="object" value="0"/>',
                       '<property name="key" value="gold"/>'))
    put(tmx_map(' infinite="0" nextlayerid="3" nextobjectid="4"',
                everything + tileset + layer + objects, size=(2, 1)),
        "properties.tmx")


def tilesets_map():
    """An embedded tileset with margin and spacing, tile offset, alignment,
    transparent colour and per-tile data; an external one; one whose spacing
    is wider than twice its margin; an image collection."""
    framed = (
        '<tileset firstgid="1" name="framed" class="Walls" tilewidth="16" tileheight="16" '
        'spacing="2" margin="1" tilecount="6" columns="3" objectalignment="bottom">\n'
        ' <tileoffset x="2" y="-3"/>\n'
        ' %s'
        ' <image source="framed.png" trans="ff00ff" width="54" height="36"/>\n'
        ' <tile id="1" type="Wall" probability="0.5">\n'
        '  %s'
        '  <objectgroup draworder="index" id="2">\n'
        '   <object id="1" x="0" y="8" width="16" height="8"/>\n'
        '   <object id="2" x="4" y="0" width="8" height="8"><ellipse/></object>\n'
        '   <object id="3" x="0" y="0"><polygon points="0,0 16,0 8,6"/></object>\n'
        '  </objectgroup>\n'
        '  <animation>\n'
        '   <frame tileid="1" duration="100"/>\n'
        '   <frame tileid="4" duration="250"/>\n'
        '   <frame tileid="5" duration="50"/>\n'
        '  </animation>\n'
        ' </tile>\n'
        ' <tile id="4" type="Lava"/>\n'
        '</tileset>\n') % (
            props('<property name="theme" value="dungeon"/>'),
            props('<property name="hits" type="int" value="3"/>'))
    spaced = ('<tileset firstgid="15" name="spaced" tilewidth="16" tileheight="16" spacing="2" '
              'tilecount="2" columns="2">\n'
              ' <image source="spaced34x16.png" width="34" height="16"/>\n</tileset>\n')
    body = (framed
            + '<tileset firstgid="7" source="tilesets/terrain.tsx"/>\n'
            + spaced
            + '<tileset firstgid="17" source="tilesets/collection.tsx"/>\n'
            + tile_layer(' id="1" name="ground"',
                         [1, 6, 7, 14, 15, 16, 17, 19, 20, 0, 0, 0, 0, 0, 0, 2], 4))
    put(tmx_map(' infinite="0" nextlayerid="2" nextobjectid="1"', body), "tilesets.tmx")

    put(HEADER + '<tileset %s name="terrain" class="Ground" tilewidth="16" tileheight="16" '
        'tilecount="8" columns="4">\n'
        ' %s'
        ' <image source="../terrain.png" width="64" height="32"/>\n'
        ' <tile id="7" probability="0.1">\n'
        '  <animation>\n'
        '   <frame tileid="0" duration="500"/>\n'
        '   <frame tileid="7" duration="500"/>\n'
        '  </animation>\n'
        ' </tile>\n'
        '</tileset>\n' % (VERSIONS, props('<property name="biome" value="forest"/>')),
        "tilesets", "terrain.tsx")

    # Tile ids need not be consecutive: 0, 2 and 3 here, so gids 17, 19, 20.
    put(HEADER + '<tileset %s name="things" tilewidth="32" tileheight="48" tilecount="3" '
        'columns="0">\n'
        ' <grid orientation="orthogonal" width="1" height="1"/>\n'
        ' <tile id="0">\n  <image width="16" height="16" source="../collection/rock.png"/>\n'
        ' </tile>\n'
        ' <tile id="2" type="Tree">\n'
        '  <image width="32" height="48" source="../collection/tree.png"/>\n </tile>\n'
        ' <tile id="3">\n  <image width="24" height="8" source="../collection/sign.png"/>\n'
        ' </tile>\n'
        '</tileset>\n' % VERSIONS, "tilesets", "collection.tsx")


def layers_map():
    """Groups holding groups and layers of every kind, with every layer
    attribute set somewhere."""
    inner = ('<group id="3" name="inner" opacity="0.5" offsetx="1" offsety="2">\n'
             + tile_layer(' id="4" name="deep" class="Detail" visible="0" locked="1" '
                          'opacity="0.25" tintcolor="#40ff0000" offsetx="-3.5" offsety="7" '
                          'parallaxx="0.5" parallaxy="2"', [1, 2, 3, 4], 2)
             + '<objectgroup id="5" name="marks" color="#00ff00" tintcolor="#336699"/>\n'
             + '</group>\n')
    outer = ('<group id="2" name="outer" class="Zone" locked="1" parallaxx="0.75" '
             'tintcolor="#ffeedd">\n'
             + props('<property name="region" value="north"/>')
             + inner
             + '<imagelayer id="6" name="sky">\n'
             + ' <image source="backdrop.png" width="40" height="30"/>\n</imagelayer>\n'
             + '</group>\n')
    body = ('<tileset firstgid="1" source="tilesets/terrain.tsx"/>\n'
            + tile_layer(' id="1" name="floor"', [5, 5, 5, 5], 2)
            + outer
            + tile_layer(' id="7" name="top"', [0, 8, 0, 0], 2))
    put(tmx_map(' infinite="0" nextlayerid="8" nextobjectid="1"', body, size=(2, 2)),
        "layers.tmx")


def derived_ids_map():
    """Layers and objects without ids: they get ids in document order (a
    group before its children), from the map's next ids on."""
    body = (tile_layer(' id="1" name="first"', [0], 1)
            + '<group name="box">\n'
            + tile_layer(' name="inside"', [0], 1)
            + '</group>\n'
            + '<objectgroup name="things">\n'
            + ' <object id="2" x="0" y="0"/>\n'
            + ' <object x="1" y="1"/>\n'
            + ' <object x="2" y="2"/>\n'
            + '</objectgroup>\n')
    put(tmx_map(' infinite="0" nextlayerid="5" nextobjectid="7"', body, size=(1, 1)),
        "derived_ids.tmx")


def objects_map():
    """An object group in index order with one object of each shape, text
    with every attribute, and tile objects, one flipped and of no size."""
    objects = (
        ' <object id="1" name="box" type="Trigger" x="10" y="20" width="30" height="40" '
        'rotation="45" visible="0">\n'
        '  %s </object>\n'
        ' <object id="2" name="round" x="5" y="6" width="7" height="8"><ellipse/></object>\n'
        ' <object id="3" name="spot" x="50" y="60"><point/></object>\n'
        ' <object id="4" name="area" x="100" y="100">'
        '<polygon points="0,0 10,0 10,10.5 -2,4"/></object>\n'
        ' <object id="5" name="path" x="0" y="100"><polyline points="0,0 5,5 10,0"/></object>\n'
        ' <object id="6" name="label" x="1" y="2" width="100" height="20">'
        '<text fontfamily="Serif" pixelsize="20" wrap="1" color="#80ff0000" bold="1" '
        'italic="1" underline="1" strikeout="1" kerning="0" halign="center" '
        'valign="bottom">Hello, world</text></object>\n'
        ' <object id="7" name="plain" x="1" y="2" width="10" height="10">'
        '<text>Hi</text></object>\n'
        ' <object id="8" name="flipped" gid="%d" x="16" y="64"/>\n'
        ' <object id="9" name="stretched" gid="2" x="32" y="64" width="32" height="8"/>\n'
        ' <object id="10" class="Spawn" x="3" y="4"/>\n') % (
            props('<property name="once" type="bool" value="true"/>'),
            flagged(3, h=True, v=True))
    body = ('<tileset firstgid="1" source="tilesets/terrain.tsx"/>\n'
            '<objectgroup id="1" name="objects" draworder="index" color="#ff8000">\n'
            + objects + '</objectgroup>\n'
            '<objectgroup id="2" name="plain"/>\n')
    put(tmx_map(' infinite="0" nextlayerid="3" nextobjectid="11"', body, size=(8, 8)),
        "objects.tmx")


def template_files():
    """A tile template with its own tileset and a shape template, in a
    sub-folder of the maps that use them."""
    put(HEADER + '<tileset %s name="props" tilewidth="16" tileheight="16" tilecount="2" '
        'columns="2">\n <image source="props.png" width="32" height="16"/>\n</tileset>\n'
        % VERSIONS, "templates", "props.tsx")
    put(HEADER + '<template>\n'
        ' <tileset firstgid="1" source="props.tsx"/>\n'
        ' <object name="crate" type="Prop" gid="2" width="16" height="16" rotation="90">\n'
        '  %s </object>\n</template>\n' % props(
            '<property name="weight" type="int" value="5"/>',
            '<property name="material" value="wood"/>'),
        "templates", "crate.tx")
    put(HEADER + '<template>\n'
        ' <object name="zone" type="Area" width="24" height="12"><ellipse/></object>\n'
        '</template>\n', "templates", "zone.tx")


def templates_map():
    """Template instances: one plain, one overriding name, size and a
    property, a shape template, and an object of its own."""
    objects = (
        ' <object id="1" template="templates/crate.tx" x="10" y="20"/>\n'
        ' <object id="2" template="templates/crate.tx" name="big" x="30" y="40" width="32" '
        'height="32">\n  %s </object>\n'
        ' <object id="3" template="templates/zone.tx" x="5" y="6"/>\n'
        ' <object id="4" name="own" x="1" y="1" width="2" height="2"/>\n') % props(
            '<property name="weight" type="int" value="9"/>')
    body = ('<tileset firstgid="1" source="tilesets/terrain.tsx"/>\n'
            '<objectgroup id="1" name="objects">\n' + objects + '</objectgroup>\n')
    put(tmx_map(' infinite="0" nextlayerid="2" nextobjectid="5"', body, size=(4, 4)),
        "templates.tmx")


def chunk(x, y, gids, form):
    data = data_element(gids, form, 16)
    # The chunk element takes the data element's encoding attributes.
    inner = data[data.index(">") + 1:data.rindex("<")]
    attrs = data[len("<data"):data.index(">")]
    return ('  <chunk x="%d" y="%d" width="16" height="16">%s</chunk>\n' % (x, y, inner),
            attrs)


def chunked_layer(attrs, chunks, form):
    texts = []
    data_attrs = ""
    for x, y, gids in chunks:
        text, data_attrs = chunk(x, y, gids, form)
        texts.append(text)
    return '<layer%s width="16" height="16">\n <data%s>\n%s </data>\n</layer>\n' % (
        attrs, data_attrs, "".join(texts))


def block(cells):
    """256 cells of a 16 x 16 chunk, with the given {(col, row): gid}."""
    gids = [0] * 256
    for (col, row), gid in cells.items():
        gids[row * 16 + col] = gid
    return gids


def infinite_map():
    """Chunks in CSV, base64 and zlib data, at negative coordinates too."""
    csv_layer = chunked_layer(' id="1" name="csv"', [
        (-16, -16, block({(0, 0): 1, (15, 15): 2})),
        (0, 0, block({(3, 4): 3})),
    ], "csv")
    b64_layer = chunked_layer(' id="2" name="base64"', [
        (-32, 16, block({(5, 0): 4, (0, 15): flagged(5, h=True)})),
    ], "base64")
    zlib_layer = chunked_layer(' id="3" name="zlib"', [
        (16, -32, block({(15, 0): 6})),
        (32, -32, block({(0, 0): 7})),
    ], "zlib")
    body = ('<tileset firstgid="1" source="tilesets/terrain.tsx"/>\n'
            + csv_layer + b64_layer + zlib_layer)
    put(tmx_map(' infinite="1" nextlayerid="4" nextobjectid="1"', body, size=(30, 20)),
        "infinite.tmx")


def image_layer_map():
    """An image layer with the old x/y position and one repeated both ways."""
    body = ('<imagelayer id="1" name="old" x="5" y="7">\n'
            ' <image source="backdrop.png" trans="00ff00" width="40" height="30"/>\n'
            '</imagelayer>\n'
            '<imagelayer id="2" name="tiled" offsetx="3" offsety="-4" repeatx="1" repeaty="1" '
            'opacity="0.5">\n'
            ' <image source="backdrop.png" width="40" height="30"/>\n'
            '</imagelayer>\n'
            '<imagelayer id="3" name="empty"/>\n')
    put(tmx_map(' infinite="0" nextlayerid="4" nextobjectid="1"', body), "imagelayers.tmx")


def sub_folder_map():
    """A map one folder down that names everything relative to itself, as
    the editor writes paths: a tileset image, an external tileset, a
    template and an image layer's picture."""
    body = ('<tileset firstgid="1" name="terrain" tilewidth="16" tileheight="16" tilecount="8" '
            'columns="4">\n <image source="../terrain.png" width="64" height="32"/>\n'
            '</tileset>\n'
            '<tileset firstgid="9" source="../tilesets/collection.tsx"/>\n'
            + tile_layer(' id="1" name="ground"', [1, 9, 0, 8], 2)
            + '<objectgroup id="2" name="objects">\n'
            ' <object id="1" template="../templates/crate.tx" x="4" y="4"/>\n'
            '</objectgroup>\n'
            '<imagelayer id="3" name="sky">\n'
            ' <image source="../backdrop.png" width="40" height="30"/>\n</imagelayer>\n')
    put(tmx_map(' infinite="0" nextlayerid="4" nextobjectid="2"', body, size=(2, 2)),
        "sub", "nested.tmx")


def main():
    images()
    map_attribute_maps()
    property_map()
    tilesets_map()
    layers_map()
    derived_ids_map()
    objects_map()
    template_files()
    templates_map()
    infinite_map()
    image_layer_map()
    sub_folder_map()


if __name__ == "__main__":
    main()
