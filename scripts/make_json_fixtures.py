#!/usr/bin/python3
"""Writes the JSON maps, tilesets and templates of the JSON reader's tests into
tests/data/json/.

Each map is the twin of a TMX fixture of tests/data/model/ (written by
make_model_fixtures.py): the same content in the editor's JSON map format,
with its external tilesets as .tsj files and its templates as .tj files, in
the same folder layout and with the same images, so that a reader must give
both twins the same model. Beside them: maps whose layers hold one grid in
every data form JSON allows, a map in each syntax naming files of the other,
and, under hostile/, what a careless or malicious modder could hand the game.
Keys are written sorted, as the editor writes them. Run with Debian's
/usr/bin/python3 (PIL) with the zstd command on the PATH.
"""
import base64
import gzip
import json
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_model_fixtures  # noqa: E402
from fixture_helpers import zstd as zstd_compress  # noqa: E402
from make_tmx_fixtures import flagged, layer_bytes  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "tests", "data", "json")
HOSTILE = os.path.join(OUT, "hostile")

VERSIONS = {"tiledversion": "1.9.2", "version": "1.9"}


def put(value, *parts, raw=False):
    """Writes a document under OUT, making its folder; `raw` text as is."""
    path = os.path.join(OUT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(value if raw else json.dumps(value, indent=1, sort_keys=True) + "\n")


# ---- Pieces ---------------------------------------------------------------------

def prop(name, value, kind="string", propertytype=None):
    p = {"name": name, "type": kind, "value": value}
    if propertytype is not None:
        p["propertytype"] = propertytype
    return p


def json_map(layers, size=(4, 4), tile=(16, 16), tilesets=(), next_ids=(1, 1), **attrs):
    m = {"compressionlevel": -1, "width": size[0], "height": size[1], "tilewidth": tile[0],
         "tileheight": tile[1], "infinite": False, "layers": layers,
         "nextlayerid": next_ids[0], "nextobjectid": next_ids[1], "orientation": "orthogonal",
         "renderorder": "right-down", "tilesets": list(tilesets), "type": "map"}
    m.update(VERSIONS)
    m.update(attrs)
    return m


def layer_common(kind, layer_id, name, **attrs):
    layer = {"type": kind, "name": name, "opacity": 1, "visible": True, "x": 0, "y": 0}
    if layer_id is not None:
        layer["id"] = layer_id
    layer.update(attrs)
    return layer


def tile_layer(layer_id, name, gids, width, **attrs):
    return layer_common("tilelayer", layer_id, name, data=gids, width=width,
                        height=len(gids) // width, **attrs)


def object_group(layer_id, name, objects, draworder="topdown", **attrs):
    return layer_common("objectgroup", layer_id, name, draworder=draworder, objects=objects,
                        **attrs)


def obj(object_id, x, y, **attrs):
    o = {"id": object_id, "name": "", "type": "", "x": x, "y": y, "width": 0, "height": 0,
         "rotation": 0, "visible": True}
    o.update(attrs)
    return o


def external(firstgid, source):
    return {"firstgid": firstgid, "source": source}


def packed(gids, compression):
    raw = layer_bytes(gids)
    data = {"": raw, "zlib": zlib.compress(raw, 9), "gzip": gzip.compress(raw, 9, mtime=0),
            "zstd": zstd_compress(raw)}[compression]
    return base64.b64encode(data).decode("ascii")


# ---- The twins of the TMX fixtures ----------------------------------------------

def map_attribute_maps():
    put(json_map([tile_layer(1, "ground", [0] * 16, 4)], tile=(14, 12), next_ids=(2, 1),
                 orientation="hexagonal", renderorder="left-up", hexsidelength=6,
                 staggeraxis="x", staggerindex="even", parallaxoriginx=12.5,
                 parallaxoriginy=-4, backgroundcolor="#80112233", **{"class": "Level"},
                 properties=[prop("music", "cave.ogg"), prop("difficulty", 3, "int")]),
        "map_hexagonal.tmj")
    put(json_map([tile_layer(1, "ground", [0] * 6, 3)], size=(3, 2), tile=(32, 16),
                 next_ids=(2, 1), orientation="staggered", renderorder="right-up",
                 staggeraxis="y", staggerindex="odd", backgroundcolor="#a0b0c0"),
        "map_staggered.tmj")


def property_map():
    everything = [
        prop("title", "Cave"), prop("story", "line one\nline two"), prop("count", 42, "int"),
        prop("depth", -7, "int"), prop("speed", 2.5, "float"), prop("dark", True, "bool"),
        prop("windy", False, "bool"), prop("tint", "#8000ff00", "color"),
        prop("sky", "#112233", "color"), prop("nothing", "", "color"),
        prop("portrait", "../img/hero.png", "file"), prop("target", 3, "object"),
        prop("stats", {"hp": 10, "origin": {"x": 1.5}}, "class", "Stats")]
    tileset = {"firstgid": 1, "name": "terrain", "tilewidth": 16, "tileheight": 16,
               "tilecount": 8, "columns": 4, "image": "terrain.png", "imagewidth": 64,
               "imageheight": 32, "margin": 0, "spacing": 0,
               "properties": [prop("solid", True, "bool")],
               "tiles": [{"id": 2, "properties": [prop("cost", 0.25, "float")]}]}
    ground = tile_layer(1, "ground", [1, 3], 2, properties=[prop("z", 5, "int")])
    things = object_group(2, "things", [obj(3, 8, 8, name="door", width=16, height=16,
                                            properties=[prop("opens", 0, "object"),
                                                        prop("key", "gold")])])
    put(json_map([ground, things], size=(2, 1), tilesets=[tileset], next_ids=(3, 4),
                 properties=everything), "properties.tmj")


def tilesets_map():
    framed = {
        "firstgid": 1, "name": "framed", "class": "Walls", "tilewidth": 16, "tileheight": 16,
        "spacing": 2, "margin": 1, "tilecount": 6, "columns": 3, "objectalignment": "bottom",
        "tileoffset": {"x": 2, "y": -3}, "properties": [prop("theme", "dungeon")],
        "image": "framed.png", "transparentcolor": "#ff00ff", "imagewidth": 54,
        "imageheight": 36,
        "tiles": [
            {"id": 1, "type": "Wall", "probability": 0.5, "properties": [prop("hits", 3, "int")],
             "objectgroup": object_group(2, "", [
                 obj(1, 0, 8, width=16, height=8),
                 obj(2, 4, 0, width=8, height=8, ellipse=True),
                 obj(3, 0, 0, polygon=[{"x": 0, "y": 0}, {"x": 16, "y": 0},
                                       {"x": 8, "y": 6}])], draworder="index"),
             "animation": [{"tileid": 1, "duration": 100}, {"tileid": 4, "duration": 250},
                           {"tileid": 5, "duration": 50}]},
            {"id": 4, "class": "Lava"}]}
    spaced = {"firstgid": 15, "name": "spaced", "tilewidth": 16, "tileheight": 16, "spacing": 2,
              "margin": 0, "tilecount": 2, "columns": 2, "image": "spaced34x16.png",
              "imagewidth": 34, "imageheight": 16}
    tilesets = [framed, external(7, "tilesets/terrain.tsj"), spaced,
                external(17, "tilesets/collection.tsj")]
    put(json_map([tile_layer(1, "ground", [1, 6, 7, 14, 15, 16, 17, 19, 20, 0, 0, 0, 0, 0, 0, 2],
                             4)], tilesets=tilesets, next_ids=(2, 1)), "tilesets.tmj")
    terrain_tileset("tilesets", "terrain.tsj")
    collection = {"type": "tileset", "name": "things", "tilewidth": 32, "tileheight": 48,
                  "tilecount": 3, "columns": 0, "margin": 0, "spacing": 0,
                  "grid": {"orientation": "orthogonal", "width": 1, "height": 1},
                  "tiles": [
                      {"id": 0, "image": "../collection/rock.png", "imagewidth": 16,
                       "imageheight": 16},
                      {"id": 2, "type": "Tree", "image": "../collection/tree.png",
                       "imagewidth": 32, "imageheight": 48},
                      {"id": 3, "image": "../collection/sign.png", "imagewidth": 24,
                       "imageheight": 8}]}
    collection.update(VERSIONS)
    put(collection, "tilesets", "collection.tsj")


def terrain_tileset(*parts):
    terrain = {"type": "tileset", "name": "terrain", "class": "Ground", "tilewidth": 16,
               "tileheight": 16, "tilecount": 8, "columns": 4, "margin": 0, "spacing": 0,
               "properties": [prop("biome", "forest")], "image": "../terrain.png",
               "imagewidth": 64, "imageheight": 32,
               "tiles": [{"id": 7, "probability": 0.1,
                          "animation": [{"tileid": 0, "duration": 500},
                                        {"tileid": 7, "duration": 500}]}]}
    terrain.update(VERSIONS)
    put(terrain, *parts)


def layers_map():
    deep = tile_layer(4, "deep", [1, 2, 3, 4], 2, visible=False, locked=True, opacity=0.25,
                      tintcolor="#40ff0000", offsetx=-3.5, offsety=7, parallaxx=0.5,
                      parallaxy=2, **{"class": "Detail"})
    marks = object_group(5, "marks", [], color="#00ff00", tintcolor="#336699")
    inner = layer_common("group", 3, "inner", opacity=0.5, offsetx=1, offsety=2,
                         layers=[deep, marks])
    sky = layer_common("imagelayer", 6, "sky", image="backdrop.png", imagewidth=40,
                       imageheight=30)
    outer = layer_common("group", 2, "outer", locked=True, parallaxx=0.75, tintcolor="#ffeedd",
                         properties=[prop("region", "north")], layers=[inner, sky],
                         **{"class": "Zone"})
    put(json_map([tile_layer(1, "floor", [5, 5, 5, 5], 2), outer,
                  tile_layer(7, "top", [0, 8, 0, 0], 2)], size=(2, 2),
                 tilesets=[external(1, "tilesets/terrain.tsj")], next_ids=(8, 1)),
        "layers.tmj")


def derived_ids_map():
    inside = tile_layer(None, "inside", [0], 1)
    things = object_group(None, "things", [
        obj(2, 0, 0), {"x": 1, "y": 1}, {"x": 2, "y": 2}])
    put(json_map([tile_layer(1, "first", [0], 1),
                  layer_common("group", None, "box", layers=[inside]), things],
                 size=(1, 1), next_ids=(5, 7)), "derived_ids.tmj")


def objects_map():
    text = {"text": "Hello, world", "fontfamily": "Serif", "pixelsize": 20, "wrap": True,
            "color": "#80ff0000", "bold": True, "italic": True, "underline": True,
            "strikeout": True, "kerning": False, "halign": "center", "valign": "bottom"}
    objects = [
        obj(1, 10, 20, name="box", type="Trigger", width=30, height=40, rotation=45,
            visible=False, properties=[prop("once", True, "bool")]),
        obj(2, 5, 6, name="round", width=7, height=8, ellipse=True),
        obj(3, 50, 60, name="spot", point=True),
        obj(4, 100, 100, name="area", polygon=[{"x": 0, "y": 0}, {"x": 10, "y": 0},
                                               {"x": 10, "y": 10.5}, {"x": -2, "y": 4}]),
        obj(5, 0, 100, name="path", polyline=[{"x": 0, "y": 0}, {"x": 5, "y": 5},
                                              {"x": 10, "y": 0}]),
        obj(6, 1, 2, name="label", width=100, height=20, text=text),
        obj(7, 1, 2, name="plain", width=10, height=10, text={"text": "Hi"}),
        # A tile object of no size takes its tile's: the size is left out.
        {"id": 8, "name": "flipped", "gid": flagged(3, h=True, v=True), "x": 16, "y": 64},
        obj(9, 32, 64, name="stretched", gid=2, width=32, height=8),
        # Editors of 1.9 write an object's class as "class", others as "type".
        obj(10, 3, 4, **{"class": "Spawn"})]
    groups = [object_group(1, "objects", objects, draworder="index", color="#ff8000"),
              object_group(2, "plain", [])]
    put(json_map(groups, size=(8, 8), tilesets=[external(1, "tilesets/terrain.tsj")],
                 next_ids=(3, 11)), "objects.tmj")


def template_files():
    props_tileset = {"type": "tileset", "name": "props", "tilewidth": 16, "tileheight": 16,
                     "tilecount": 2, "columns": 2, "margin": 0, "spacing": 0,
                     "image": "props.png", "imagewidth": 32, "imageheight": 16}
    props_tileset.update(VERSIONS)
    put(props_tileset, "templates", "props.tsj")
    put({"type": "template", "tileset": external(1, "props.tsj"),
         "object": {"name": "crate", "type": "Prop", "gid": 2, "width": 16, "height": 16,
                    "rotation": 90, "visible": True,
                    "properties": [prop("weight", 5, "int"), prop("material", "wood")]}},
        "templates", "crate.tj")
    put({"type": "template",
         "object": {"name": "zone", "type": "Area", "width": 24, "height": 12, "rotation": 0,
                    "visible": True, "ellipse": True}},
        "templates", "zone.tj")


def template_objects(crate, zone):
    return [{"id": 1, "template": crate, "x": 10, "y": 20},
            {"id": 2, "template": crate, "name": "big", "x": 30, "y": 40, "width": 32,
             "height": 32, "properties": [prop("weight", 9, "int")]},
            {"id": 3, "template": zone, "x": 5, "y": 6},
            obj(4, 1, 1, name="own", width=2, height=2)]


def templates_map():
    put(json_map([object_group(1, "objects", template_objects("templates/crate.tj",
                                                              "templates/zone.tj"))],
                 tilesets=[external(1, "tilesets/terrain.tsj")], next_ids=(2, 5)),
        "templates.tmj")


def block(cells):
    gids = [0] * 256
    for (col, row), gid in cells.items():
        gids[row * 16 + col] = gid
    return gids


def chunk(x, y, data):
    return {"x": x, "y": y, "width": 16, "height": 16, "data": data}


def infinite_map():
    """The TMX twin's chunks as arrays, base64 and zlib data."""
    csv = layer_common("tilelayer", 1, "csv", chunks=[
        chunk(-16, -16, block({(0, 0): 1, (15, 15): 2})),
        chunk(0, 0, block({(3, 4): 3}))], startx=-16, starty=-16, width=32, height=32)
    b64 = layer_common("tilelayer", 2, "base64", encoding="base64", chunks=[
        chunk(-32, 16, packed(block({(5, 0): 4, (0, 15): flagged(5, h=True)}), ""))],
        startx=-32, starty=16, width=16, height=16)
    zlibbed = layer_common("tilelayer", 3, "zlib", encoding="base64", compression="zlib",
                           chunks=[chunk(16, -32, packed(block({(15, 0): 6}), "zlib")),
                                   chunk(32, -32, packed(block({(0, 0): 7}), "zlib"))],
                           startx=16, starty=-32, width=32, height=16)
    put(json_map([csv, b64, zlibbed], size=(30, 20), infinite=True,
                 tilesets=[external(1, "tilesets/terrain.tsj")], next_ids=(4, 1)),
        "infinite.tmj")


def image_layer_map():
    """The old x/y position without an offset, as editors before 1.0 wrote
    it; an offset and repeats; no image."""
    old = layer_common("imagelayer", 1, "old", image="backdrop.png", imagewidth=40,
                       imageheight=30, transparentcolor="#00ff00", x=5, y=7)
    tiled = layer_common("imagelayer", 2, "tiled", image="backdrop.png", imagewidth=40,
                         imageheight=30, offsetx=3, offsety=-4, repeatx=True, repeaty=True,
                         opacity=0.5)
    empty = layer_common("imagelayer", 3, "empty", image="")
    put(json_map([old, tiled, empty], next_ids=(4, 1)), "imagelayers.tmj")


def sub_folder_map():
    terrain = {"firstgid": 1, "name": "terrain", "tilewidth": 16, "tileheight": 16,
               "tilecount": 8, "columns": 4, "image": "../terrain.png", "imagewidth": 64,
               "imageheight": 32, "margin": 0, "spacing": 0}
    layers = [tile_layer(1, "ground", [1, 9, 0, 8], 2),
              object_group(2, "objects", [{"id": 1, "template": "../templates/crate.tj",
                                           "x": 4, "y": 4}]),
              layer_common("imagelayer", 3, "sky", image="../backdrop.png", imagewidth=40,
                           imageheight=30)]
    put(json_map(layers, size=(2, 2), tilesets=[terrain, external(9, "../tilesets/collection.tsj")],
                 next_ids=(4, 2)), "sub", "nested.tmj")


# ---- Beyond the twins -----------------------------------------------------------

# One grid with empty cells, a gid above 255 and flip flags.
FORMS_GIDS = [1, 0, 2, 256, flagged(3, h=True), 17, 0, 5,
              200, flagged(7, v=True), 0, 1]


def forms_map():
    """One 4 x 3 grid in every layer form JSON has: an array (with and
    without "csv"), and base64 plain, zlib, gzip and zstd."""
    layers = [tile_layer(1, "array", FORMS_GIDS, 4),
              tile_layer(2, "csv", FORMS_GIDS, 4, encoding="csv")]
    for n, compression in enumerate(("", "zlib", "gzip", "zstd")):
        layers.append(tile_layer(3 + n, "base64 " + (compression or "plain"),
                                 packed(FORMS_GIDS, compression), 4, encoding="base64",
                                 compression=compression))
    put(json_map(layers, size=(4, 3), tilesets=[external(1, "tilesets/terrain.tsj")],
                 next_ids=(7, 1)), "forms.tmj")


def cross_maps():
    """A map in each syntax naming the same files of both: an XML tileset, a
    JSON template whose tileset is JSON, and an XML template."""
    put(make_model_fixtures.HEADER +
        '<tileset %s name="terrain" tilewidth="16" tileheight="16" tilecount="8" '
        'columns="4">\n <image source="../terrain.png" width="64" height="32"/>\n'
        '</tileset>\n' % make_model_fixtures.VERSIONS, "tilesets", "terrain.tsx", raw=True)
    put(make_model_fixtures.HEADER + '<template>\n'
        ' <object name="zone" type="Area" width="24" height="12"><ellipse/></object>\n'
        '</template>\n', "templates", "zone.tx", raw=True)
    put(json_map([object_group(1, "objects", template_objects("templates/crate.tj",
                                                              "templates/zone.tx"))],
                 tilesets=[external(1, "tilesets/terrain.tsx")], next_ids=(2, 5)),
        "cross.tmj")
    objects = (
        ' <object id="1" template="templates/crate.tj" x="10" y="20"/>\n'
        ' <object id="2" template="templates/crate.tj" name="big" x="30" y="40" width="32" '
        'height="32">\n  %s </object>\n'
        ' <object id="3" template="templates/zone.tx" x="5" y="6"/>\n'
        ' <object id="4" name="own" x="1" y="1" width="2" height="2"/>\n') % (
            make_model_fixtures.props('<property name="weight" type="int" value="9"/>'))
    put(make_model_fixtures.tmx_map(
        ' infinite="0" nextlayerid="2" nextobjectid="5"',
        '<tileset firstgid="1" source="tilesets/terrain.tsx"/>\n'
        '<objectgroup id="1" name="objects">\n' + objects + '</objectgroup>\n'),
        "cross.tmx", raw=True)


# ---- Hostile files --------------------------------------------------------------

def hostile(value, name, raw=False):
    """A hostile file, written compactly (some hold a million values)."""
    put(value if raw else json.dumps(value, separators=(",", ":")), "hostile", name, raw=True)


def small_map(layers, tilesets=(external(1, "../tilesets/terrain.tsj"),), **attrs):
    """A 4 x 4 map of 16-pixel tiles, by default with the terrain tileset."""
    return json_map(layers, tilesets=tilesets, next_ids=(9, 1), **attrs)


def hostile_maps():
    # Nesting: 10,000 arrays in a property value, and groups 200 deep (each
    # group is two levels: its object and its layers).
    hostile('{"width":4,"height":4,"properties":[{"name":"p","value":' + "[" * 10000 +
            "]" * 10000 + '}]}', "deep_arrays.tmj", raw=True)
    group = tile_layer(1, "bottom", [0] * 16, 4)
    for depth in range(200):
        group = layer_common("group", depth + 2, "g%d" % depth, layers=[group])
    hostile(small_map([group]), "deep_groups.tmj")
    # Layer data longer and shorter than the layer (the test writes one a
    # million values long itself); values that are no gids.
    hostile(small_map([tile_layer(1, "ground", [1] * 17, 4)]), "data_long.tmj")
    hostile(small_map([tile_layer(1, "ground", [1] * 15, 4)]), "data_short.tmj")
    for name, value in (("gid_too_big", 2 ** 32), ("gid_negative", -1), ("gid_fraction", 1.5),
                        ("gid_text", "1")):
        hostile(small_map([tile_layer(1, "ground", [1] * 15 + [value], 4)]), name + ".tmj")
    hostile(small_map([tile_layer(1, "ground", packed([1] * 16, "zlib"), 4,
                                  compression="zlib")]), "compression_without_base64.tmj")
    hostile(small_map([tile_layer(1, "ground", packed([1] * 16, ""), 4, encoding="base32")]),
            "unknown_encoding.tmj")
    hostile(small_map([tile_layer(1, "ground", packed([1] * 64, "zlib"), 4, encoding="base64",
                                  compression="zlib")]), "zlib_too_long.tmj")
    # Chunks: a short array, a size its data cannot fill, a negative size.
    for name, c in (("chunk_short", chunk(0, 0, [1] * 255)),
                    ("chunk_huge_claim", {"x": 0, "y": 0, "width": 100000, "height": 100000,
                                          "data": [1, 2, 3, 4]}),
                    ("chunk_huge_base64", {"x": 0, "y": 0, "width": 100000, "height": 100000,
                                           "data": packed([1] * 4, "")}),
                    ("chunk_negative", {"x": 0, "y": 0, "width": -16, "height": 16,
                                        "data": [1] * 16})):
        hostile(small_map([layer_common("tilelayer", 1, "ground", chunks=[c])], infinite=True),
                name + ".tmj")
    # Sizes and numbers out of range.
    hostile(json_map([], size=(1e300, 4)), "map_size_huge.tmj")
    hostile(json_map([], size=(-4, 4)), "map_size_negative.tmj")
    hostile(json_map([], size=(100000, 100000)), "map_size_cells.tmj")
    hostile('{"width":4,"height":4,"nextobjectid":123456789012345678901234567890}',
            "bigint.tmj", raw=True)
    hostile('{"width":4,"height":4,"layers":[', "truncated.tmj", raw=True)
    # A tileset and a template that name themselves.
    hostile(small_map([], tilesets=[external(1, "self.tsj")]), "self_tileset.tmj")
    hostile({"type": "tileset", "source": "self.tsj", "name": "self", "tilewidth": 16,
             "tileheight": 16}, "self.tsj")
    hostile(small_map([object_group(1, "things", [{"id": 1, "template": "self.tj"}])]),
            "self_template.tmj")
    hostile({"type": "template", "object": {"template": "self.tj", "name": "again"}}, "self.tj")
    hostile(small_map([], tilesets=[external(1, "not_a_tileset.tsj")]), "tileset_not_json.tmj")
    hostile("{ this is not JSON", "not_a_tileset.tsj", raw=True)
    hostile(small_map([], orientation="spherical"), "orientation_unknown.tmj")
    # Members of the wrong kind everywhere: warned of, defaults used.
    wrong = json_map(
        [tile_layer(1, 7, [1] * 16, 4, opacity="half", visible=1, offsetx=[1]),
         object_group(2, "things", [
             obj(1, "10", 20, width=True, gid=-1, properties=7),
             obj(2, 0, 0, gid=2 ** 32, polygon=[1, {"x": 2}, {"x": 3, "y": 4}]),
             obj(3, 0, 0, text="plain")]),
         {"type": "cloud", "name": "odd"}, 5],
        tilesets=[external(1, "../tilesets/terrain.tsj"), 7], next_ids=("9", None),
        tilewidth="16", backgroundcolor="blue", renderorder=3,
        properties=[prop("lives", "abc", "int"), prop("speed", "fast", "float"),
                    prop("alive", "maybe", "bool"), prop("kind", 1, "string"),
                    prop("target", -5, "object"), prop("tint", 12, "color"),
                    prop("shape", [1, 2], "string"), prop("stats", 5, "class"),
                    prop("odd", 1, "vector"), {"name": "bare"}])
    hostile(wrong, "wrong_types.tmj")


# ---- Maps of old editors -----------------------------------------------------------

OLD_HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.0" tiledversion="1.1.5" '
              'orientation="orthogonal" renderorder="right-down" width="2" height="1" '
              'tilewidth="16" tileheight="16" nextobjectid="2">\n')


def old_maps():
    """old/old11.tmj, as editors 1.0 and 1.1 write JSON (properties as objects
    by name with their types apart, a tileset's tiles as an object keyed by
    id, tile properties in "tileproperties"), and old/old11.tmx, its twin as
    TMX; old/legacy_animation.tmx, tiles animated by the properties
    animation-frameN and animation-delayN of editors before 0.10."""
    tileset = {"firstgid": 1, "name": "terrain", "tilewidth": 16, "tileheight": 16,
               "tilecount": 8, "columns": 4, "image": "../terrain.png", "imagewidth": 64,
               "imageheight": 32, "margin": 0, "spacing": 0,
               "tiles": {"0": {"animation": [{"tileid": 1, "duration": 100},
                                             {"tileid": 2, "duration": 200}],
                               "objectgroup": {"name": "", "type": "objectgroup",
                                               "draworder": "index", "opacity": 1,
                                               "visible": True, "x": 0, "y": 0,
                                               "objects": [obj(1, 1, 2, width=3, height=4)]}},
                         "5": {"type": "wall"}},
               "tileproperties": {"0": {"solid": True, "hp": "5"}, "3": {"name": "n"}},
               "tilepropertytypes": {"0": {"solid": "bool", "hp": "int"},
                                     "3": {"name": "string"}}}
    layer = {"name": "ground", "type": "tilelayer", "width": 2, "height": 1, "x": 0, "y": 0,
             "opacity": 1, "visible": True, "data": [1, 6],
             "properties": {"whole": 1, "part": 2.5, "on": False, "word": "s"},
             # Without a type a whole number is an int; the editor 1.8.2 writes
             # that type as "qlonglong", so the fixture names it.
             "propertytypes": {"whole": "int"}}
    old = {"height": 1, "width": 2, "tilewidth": 16, "tileheight": 16,
           "orientation": "orthogonal", "renderorder": "right-down", "version": 1,
           "tiledversion": "1.1.5", "type": "map", "nextobjectid": 2,
           "properties": {"count": 3, "ratio": 1.5, "flag": True, "name": "x", "typed": "7",
                          "tint": "#ff112233"},
           "propertytypes": {"count": "int", "ratio": "float", "flag": "bool",
                             "name": "string", "typed": "int", "tint": "color"},
           "layers": [layer], "tilesets": [tileset]}
    put(old, "old", "old11.tmj")
    twin = (OLD_HEADER +
            ' <properties>\n  <property name="count" type="int" value="3"/>\n'
            '  <property name="ratio" type="float" value="1.5"/>\n'
            '  <property name="flag" type="bool" value="true"/>\n'
            '  <property name="name" value="x"/>\n'
            '  <property name="typed" type="int" value="7"/>\n'
            '  <property name="tint" type="color" value="#ff112233"/>\n </properties>\n'
            ' <tileset firstgid="1" name="terrain" tilewidth="16" tileheight="16" tilecount="8" '
            'columns="4">\n  <image source="../terrain.png" width="64" height="32"/>\n'
            '  <tile id="0">\n   <properties>\n'
            '    <property name="solid" type="bool" value="true"/>\n'
            '    <property name="hp" type="int" value="5"/>\n   </properties>\n'
            '   <objectgroup draworder="index">\n'
            '    <object id="1" x="1" y="2" width="3" height="4"/>\n   </objectgroup>\n'
            '   <animation>\n    <frame tileid="1" duration="100"/>\n'
            '    <frame tileid="2" duration="200"/>\n   </animation>\n  </tile>\n'
            '  <tile id="3">\n   <properties>\n    <property name="name" value="n"/>\n'
            '   </properties>\n  </tile>\n'
            '  <tile id="5" type="wall"/>\n </tileset>\n'
            ' <layer name="ground" width="2" height="1">\n  <properties>\n'
            '   <property name="whole" type="int" value="1"/>\n'
            '   <property name="part" type="float" value="2.5"/>\n'
            '   <property name="on" type="bool" value="false"/>\n'
            '   <property name="word" value="s"/>\n  </properties>\n'
            '  <data encoding="csv">1,6</data>\n </layer>\n</map>\n')
    put(twin, "old", "old11.tmx", raw=True)

    def tile(tile_id, props, inner=""):
        written = "".join('    <property name="%s" value="%s"/>\n' % p for p in props)
        return ('  <tile id="%d">\n   <properties>\n%s   </properties>\n%s  </tile>\n'
                % (tile_id, written, inner))
    legacy = (OLD_HEADER +
              ' <tileset firstgid="1" name="terrain" tilewidth="16" tileheight="16" '
              'tilecount="8" columns="4">\n  <image source="../terrain.png" width="64" '
              'height="32"/>\n'
              # Frames 0 and 1 animate; frame 3 follows a gap and is not read.
              + tile(0, [("animation-frame0", "1"), ("animation-delay0", "25"),
                         ("animation-frame1", "2"), ("animation-delay1", "7"),
                         ("animation-frame3", "0"), ("animation-delay3", "7")])
              # An animation of its own wins over the properties.
              + tile(1, [("animation-frame0", "2"), ("animation-delay0", "5")],
                     '   <animation>\n    <frame tileid="0" duration="100"/>\n'
                     '   </animation>\n')
              # A frame without its delay is no frame.
              + tile(2, [("animation-frame0", "0")])
              # Values as the editor reads them: text not a number is 0, a
              # negative delay no time.
              + tile(3, [("animation-frame0", "zz"), ("animation-delay0", "3"),
                         ("animation-frame1", "4"), ("animation-delay1", "-4")])
              + ' </tileset>\n <layer name="ground" width="2" height="1">\n'
              '  <data encoding="csv">1,4</data>\n </layer>\n</map>\n')
    put(legacy, "old", "legacy_animation.tmx", raw=True)


def main():
    make_model_fixtures.OUT = OUT
    make_model_fixtures.images()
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
    forms_map()
    cross_maps()
    hostile_maps()
    old_maps()


if __name__ == "__main__":
    main()
