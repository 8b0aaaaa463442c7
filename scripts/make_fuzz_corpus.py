#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Seeds are small, valid or nearly valid inputs that show each target the
shapes its reader understands; the fuzzer mutates them from there. Run with
Debian's /usr/bin/python3, which has PIL.
"""
import gzip
import json
import os
import sys
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_helpers import b64, gids, png_claiming, saved, tmx_map, write_file, zstd  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def write(target, name, data):
    write_file(os.path.join(ROOT, target, name), data)


def base64_seeds():
    write("base64_decode", "empty", "")
    write("base64_decode", "one_gid", b64(gids([1])))
    write("base64_decode", "layer", b64(gids([1, 0, 2, 5, 256, 1])))
    write("base64_decode", "two_chars", "YQ")
    write("base64_decode", "three_chars", "YWI")
    write("base64_decode", "line_break", "QUJD\nREVG")
    write("base64_decode", "pad_inside", "QQ==QUJD")
    write("base64_decode", "url_safe", "-_-_")
    write("base64_decode", "all_63", "////")
    write("base64_roundtrip", "empty", b"")
    write("base64_roundtrip", "one", b"\x00")
    write("base64_roundtrip", "two", b"\xff\x01")
    write("base64_roundtrip", "three", b"abc")
    write("base64_roundtrip", "gids", gids([1, 0x80000001, 0xffffffff]))


def text_map_seeds():
    write("CTilesMap", "three_by_two", "w 3 h 2\n1 2 3\n4 5 6\n")
    write("CTilesMap", "one_line", "largura 2 altura 2 1 0 64 65")
    write("CTilesMap", "empty_width", "w 0 h 3\n")
    write("CTilesMap", "negative", "w -2 h 3 1 2")
    write("CTilesMap", "huge", "w 2147483647 h 2147483647 1 2 3")
    write("CTilesMap", "ends_early", "w 3 h 2 1 2")
    write("CTilesMap", "not_a_number", "w 2 h 1 1 x")
    write("CTilesMap", "long_label", "L" * 60 + " 1 h 1 7")
    write("CTilesMap", "signs", "w +2 h 1 -0 +3")


def image_seeds():
    rgba = Image.new("RGBA", (4, 4), (200, 30, 40, 128))
    rgba.putpixel((1, 2), (0, 255, 0, 255))
    rgb = rgba.convert("RGB")
    palette = rgb.convert("P", palette=Image.ADAPTIVE, colors=4)
    write("CImage", "rgba.png", saved(rgba, "PNG"))
    write("CImage", "rgb.png", saved(rgb, "PNG"))
    write("CImage", "palette.png", saved(palette, "PNG", transparency=0))
    write("CImage", "grey.png", saved(rgb.convert("L"), "PNG"))
    write("CImage", "grey16.png", saved(Image.new("I;16", (4, 4), 40000), "PNG"))
    write("CImage", "grey_alpha.png", saved(rgba.convert("LA"), "PNG"))
    write("CImage", "rgb.bmp", saved(rgb, "BMP"))
    write("CImage", "palette.bmp", saved(palette, "BMP"))
    write("CImage", "rgb.gif", saved(palette, "GIF"))
    write("CImage", "rgb.tga", saved(rgb, "TGA"))
    write("CImage", "rle.tga", saved(rgba, "TGA", compression="tga_rle"))
    write("CImage", "rgb.pcx", saved(rgb, "PCX"))
    write("CImage", "rgb.ppm", saved(rgb, "PPM"))
    write("CImage", "rgb.jpg", saved(rgb, "JPEG", quality=50))
    write("CImage", "rgb.tif", saved(rgb, "TIFF"))
    # A header claiming the size, with data for one row of 4 pixels.
    write("CImage", "claims_65535.png", png_claiming(65535, 65535, data_bytes=16))


TILESET = ('<tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8">\n'
           ' <image source="tiles.bmp" width="64" height="64"/>\n</tileset>\n')


def tmx(data, width=3, height=2, tileset=TILESET, layers=1):
    return tmx_map(data, width, height, tileset, layers, layer_size=True)


def tmx_seeds():
    cells = gids([1, 0, 2, 5, 64, 1])
    encoded = b64(cells)
    write("TMXLoader", "base64.tmx", tmx(f'<data encoding="base64">{encoded}</data>'))
    write("TMXLoader", "two_layers.tmx", tmx(f'<data encoding="base64">{encoded}</data>', layers=2))
    write("TMXLoader", "csv.tmx", tmx('<data encoding="csv">1,0,2,\n5,64,1</data>'))
    for name, packed in (("zlib", zlib.compress(cells)), ("gzip", gzip.compress(cells, mtime=0)),
                         ("zstd", zstd(cells, level=3))):
        text = b64(packed)
        write("TMXLoader", f"{name}.tmx",
              tmx(f'<data encoding="base64" compression="{name}">{text}</data>'))
    write("TMXLoader", "tiles.tmx",
          tmx("<data>" + "".join(f'<tile gid="{g}"/>' for g in (1, 0, 2, 5, 64, 1)) + "</data>"))
    write("TMXLoader", "external.tmx",
          tmx(f'<data encoding="base64">{encoded}</data>',
              tileset='<tileset firstgid="1" source="tiles.tsx"/>\n'))
    write("TMXLoader", "self_tsx.tmx",
          tmx(f'<data encoding="base64">{encoded}</data>',
              tileset='<tileset firstgid="1" source="self.tsx"/>\n'))
    flags = b64(gids([0x80000001, 0x40000002, 0x20000003, 1000, 1, 1]))
    write("TMXLoader", "flags.tmx", tmx(f'<data encoding="base64">{flags}</data>'))
    write("TMXLoader", "huge.tmx", tmx(f'<data encoding="base64">{encoded}</data>',
                                      width=2147483647, height=2147483647))
    write("TMXLoader", "deep.tmx", "<map>" + "<a>" * 300 + "</a>" * 300 + "</map>")
    write("TMXLoader", "comments.tmx",
          '<!-- <a><a><a> --><map width="1" height="1"><![CDATA[<b><b>]]>'
          '<data encoding="base64">AQAAAA==</data></map>')

    # The structured target: form, columns, rows, tileset choice, payload.
    def layer_seed(name, form, payload, tileset=0, codec=0):
        write("TMXLayer", name, bytes([form, 2, 1, codec | tileset << 2]) + payload)

    raw = gids([1, 0, 2, 5, 64, 1])
    layer_seed("base64", 0, raw)
    layer_seed("csv", 1, b"1, 0, 2,\n5, 64, 1")
    layer_seed("zlib", 2, zlib.compress(raw))
    layer_seed("gzip", 3, gzip.compress(raw, mtime=0))
    layer_seed("zstd", 4, zstd(raw, level=3))
    layer_seed("compress_zlib", 5, raw, codec=0)
    layer_seed("compress_gzip", 5, raw, codec=1)
    layer_seed("compress_zstd", 5, raw, codec=2)
    layer_seed("bomb_zlib", 5, b"\0" * 3000, codec=0)
    layer_seed("tiles", 6, bytes([1, 0, 2, 5, 64, 1]))
    layer_seed("text", 7, b"AQAAAAAAAAACAAAA")
    layer_seed("external_tsx", 0, raw, tileset=1)
    layer_seed("self_tsx", 0, raw, tileset=2)
    layer_seed("missing_tsx", 0, raw, tileset=4)


def tmx_reader_seeds():
    """Maps for the model reader's target, one per part of the model; the
    side files they name (templates, tilesets) are written by the target."""
    def model(body, attrs=' infinite="0"'):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<map version="1.8" orientation="orthogonal" renderorder="right-down" '
                f'width="3" height="2" tilewidth="8" tileheight="8"{attrs}>\n{body}</map>\n')

    props = ('<properties>\n <property name="s" value="text"/>\n'
             ' <property name="i" type="int" value="7"/>\n'
             ' <property name="f" type="float" value="0.5"/>\n'
             ' <property name="b" type="bool" value="true"/>\n'
             ' <property name="c" type="color" value="#80ff0000"/>\n'
             ' <property name="p" type="file" value="a/b.png"/>\n'
             ' <property name="o" type="object" value="1"/>\n'
             ' <property name="m">two\nlines</property>\n'
             ' <property name="k" type="class" propertytype="K"><properties>'
             '<property name="n" type="int" value="1"/></properties></property>\n'
             '</properties>\n')
    write("TMXReader", "properties.tmx", model(props + TILESET))
    objects = ('<objectgroup id="1" name="o" draworder="index" color="#ff8000">\n'
               ' <object id="1" name="r" type="T" x="1" y="2" width="3" height="4" rotation="5"/>\n'
               ' <object id="2" x="1" y="1" width="2" height="2"><ellipse/></object>\n'
               ' <object id="3" x="1" y="1"><point/></object>\n'
               ' <object id="4" x="1" y="1"><polygon points="0,0 4,0 2,3"/></object>\n'
               ' <object id="5" x="1" y="1"><polyline points="0,0 4,4"/></object>\n'
               ' <object id="6" x="1" y="1" width="9" height="9"><text wrap="1" '
               'color="#ff0000" halign="center">hi</text></object>\n'
               f' <object id="7" gid="{0x80000002}" x="0" y="8"/>\n'
               ' <object x="2" y="2"/>\n</objectgroup>\n')
    write("TMXReader", "objects.tmx", model(TILESET + objects))
    templates = ('<objectgroup id="1" name="t">\n'
                 ' <object id="1" template="crate.tx" x="1" y="1"/>\n'
                 ' <object id="2" template="crate.tx" name="n" width="16" x="1" y="1">'
                 '<properties><property name="weight" type="int" value="9"/></properties>'
                 '</object>\n'
                 ' <object id="3" template="zone.tx" x="1" y="1"/>\n</objectgroup>\n')
    write("TMXReader", "templates.tmx", model(templates))
    # Templates naming themselves, each other or nothing.
    for name in ("self", "ping", "none"):
        write("TMXReader", f"template_{name}.tmx", model(
            f'<objectgroup name="t"><object template="{name}.tx" x="1" y="1"/></objectgroup>\n'))
    block = [0] * 256
    block[0], block[255] = 1, 0x40000003
    csv = ",".join(str(g) for g in block)
    chunks = ('<layer id="1" name="csv" width="16" height="16">\n<data encoding="csv">\n'
              f' <chunk x="-16" y="-16" width="16" height="16">{csv}</chunk>\n'
              f' <chunk x="0" y="0" width="16" height="16">{csv}</chunk>\n</data>\n</layer>\n'
              '<layer id="2" name="zlib" width="16" height="16">\n'
              '<data encoding="base64" compression="zlib">\n'
              f' <chunk x="16" y="-32" width="16" height="16">'
              f'{b64(zlib.compress(gids(block)))}</chunk>\n'
              '</data>\n</layer>\n')
    write("TMXReader", "chunks.tmx", model(TILESET + chunks, ' infinite="1"'))
    animated = TILESET.replace(
        "</tileset>",
        ' <tile id="1" type="W" probability="0.5">\n'
        '  <animation><frame tileid="1" duration="100"/><frame tileid="2" duration="50"/>'
        '</animation>\n'
        '  <objectgroup><object id="1" x="0" y="0" width="8" height="4"/></objectgroup>\n'
        ' </tile>\n</tileset>')
    write("TMXReader", "animation.tmx", model(animated))
    write("TMXReader", "collection.tmx", model(
        '<tileset firstgid="1" source="things.tsx"/>\n' + TILESET.replace('"1"', '"5"')))
    # A collection with a missing image, and a tileset naming itself.
    write("TMXReader", "collection_gone.tmx", model('<tileset firstgid="1" source="gone.tsx"/>\n'))
    write("TMXReader", "tileset_self.tmx", model('<tileset firstgid="1" source="self.tsx"/>\n'))
    write("TMXReader", "groups.tmx", model(
        '<group id="1" name="g" opacity="0.5" offsetx="1" tintcolor="#336699">\n'
        ' <group name="h" parallaxx="0.5">\n'
        '  <layer name="l" width="3" height="2" visible="0" locked="1">'
        '<data encoding="csv">1,0,2,5,64,1</data></layer>\n'
        ' </group>\n'
        ' <imagelayer name="i" x="4" y="5" repeatx="1">'
        '<image source="tiles.bmp" width="64" height="64"/></imagelayer>\n'
        '</group>\n', ' infinite="0" nextlayerid="1" class="C" backgroundcolor="#aabbcc"'))


def world_seeds():
    """Worlds for fuzz_TMXWorld, whose folder holds w_C_R.tmx (C 0..2, R
    0..1) and self.world."""
    def entry(name, x, y, w=32, h=32):
        return {"fileName": name, "x": x, "y": y, "width": w, "height": h}
    write("TMXWorld", "listed.world", json.dumps(
        {"type": "world", "onlyShowAdjacentMaps": True,
         "maps": [entry("w_0_0.tmx", 0, 0), entry("w_1_0.tmx", 32, 0),
                  entry("self.world", 0, 32)]}))
    write("TMXWorld", "pattern.world", json.dumps(
        {"type": "world", "patterns": [
            {"regexp": r"^w_(\d+)_(\d+)\.tmx$", "multiplierX": 32, "multiplierY": 16,
             "offsetX": -8, "offsetY": 4, "mapWidth": 30, "mapHeight": 14}]}))
    write("TMXWorld", "hostile.world", json.dumps(
        {"type": "world", "maps": [entry("w_0_0.tmx", 1e300, "a", -1, 0)],
         "patterns": [{"regexp": "(a+)+$"}, {"regexp": r"w_(\d"},
                      {"regexp": r"w_(\d)_(\d)", "multiplierX": 1e308}]}))
    # Shapes that keep a backtracking matcher busy for minutes: stacked
    # quantifiers, repeated groups that alternate, a back-reference.
    write("TMXWorld", "backtracking.world", json.dumps(
        {"type": "world", "patterns": [
            {"regexp": ":" + "*" * 20 + "offsetY"},
            {"regexp": r"^((w|w_|_?)+|(\d*)*)*(\d)_(\d)\.tmx$"},
            {"regexp": r"(\d)_(\d)\1"}]}))


def json_reader_seeds():
    """JSON maps for the JSON reader's target: the project's JSON fixtures,
    and layer data arrays in the shapes the reader cuts before parsing and
    those it leaves to the parser."""
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data",
                            "json")
    for name in sorted(os.listdir(fixtures)):
        if name.endswith(".tmj"):
            with open(os.path.join(fixtures, name), "rb") as f:
                write("TMXJsonReader", name, f.read())

    def json_map(layers, infinite="false"):
        return ('{"type":"map","orientation":"orthogonal","width":2,"height":2,"tilewidth":8,'
                f'"tileheight":8,"infinite":{infinite},'
                '"tilesets":[{"firstgid":1,"source":"tiles.tsj"}],'
                f'"layers":[{layers}]}}')

    def layer(data, extra=""):
        return f'{{"type":"tilelayer","name":"g",{extra}"data":{data}}}'

    seeds = {
        "array": layer("[1,2,3,4]"),
        "blanks": layer("[\n 1 ,\t2\r\n, 3,4 ]"),
        "limits": layer("[4294967295,2147483649,0,4294967296]"),
        "numbers": layer("[-1,2.5,1e3,01]"),
        "lone": layer("[5]") + "," + layer("[1,2,3,4]"),
        "in_strings": layer("[1,2,3,4]", '"class":"\\\"data\\\":[9]",'),
        "escaped_key": layer("[1,2,3,4]", '"d\\u0061ta":[0],'),
        "twice": layer("[1,2,3,4]", '"data":[4,3,2,1],'),
        "base64": layer('"AQAAAAIAAAADAAAABAAAAA=="', '"encoding":"base64",'),
    }
    for name, layers in seeds.items():
        write("TMXJsonReader", f"data_{name}.tmj", json_map(layers))
    chunks = ('{"type":"tilelayer","name":"c","chunks":['
              '{"x":0,"y":0,"width":2,"height":1,"data":[1,2]},'
              '{"x":2,"y":0,"width":2,"height":1,"data":[ 3 , 4 ]}]}')
    write("TMXJsonReader", "data_chunks.tmj", json_map(chunks, "true"))


def zip_seeds():
    """Archives for fuzz_ZipArchive: stored and deflated members, a folder,
    nested paths, a comment, an empty archive and a member leaving its
    folder."""
    import io
    import zipfile

    def archive(members, method=zipfile.ZIP_DEFLATED, comment=b""):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w", method) as z:
            for name, data in members:
                # A fixed date keeps the seeds' bytes the same on every run.
                z.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), data, method)
            z.comment = comment
        return out.getvalue()
    tmx_text = tmx_map('<data encoding="csv">1,2,3,4</data>', 2, 2, TILESET)
    write("ZipArchive", "stored.zip", archive([("map.tmx", tmx_text)], zipfile.ZIP_STORED))
    write("ZipArchive", "deflated.zip", archive([("maps/map.tmx", tmx_text),
                                                 ("tilesets/t.tsx", "<tileset/>" * 20)]))
    write("ZipArchive", "folder.zip", archive([("maps/", ""), ("maps/a.txt", "a")]))
    write("ZipArchive", "comment.zip", archive([("a", "b")], comment=b"a comment"))
    write("ZipArchive", "empty.zip", archive([]))
    write("ZipArchive", "leaves.zip", archive([("../up.txt", "x")], zipfile.ZIP_STORED))


DEJAVU = "/usr/share/fonts/truetype/dejavu"


def font_seeds():
    """The DejaVu faces Debian installs, read where they lie (not copied
    into the project), and each one's table directory alone, for FontFile."""
    for face in ("DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSerif-Italic.ttf"):
        path = os.path.join(DEJAVU, face)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        write("FontFile", face, data)
        tables = int.from_bytes(data[4:6], "big")
        write("FontFile", face + ".directory", data[:12 + 16 * tables])
def wang_seeds():
    """The Wang set and terrain fixtures (tests/data/wang/) for both map
    readers' targets."""
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data",
                            "wang")
    for name in sorted(os.listdir(fixtures)):
        target = {".tmx": "TMXReader", ".bad": "TMXReader", ".tmj": "TMXJsonReader"}.get(
            os.path.splitext(name)[1])
        if target:
            with open(os.path.join(fixtures, name), "rb") as f:
                write(target, name.replace(".tmx.bad", "_bad.tmx"), f.read())


def project_seeds():
    """Projects for the project target: the fixture project, and projects
    of classes that contain themselves, nest deeply or expand widely, and
    enums of both storages with flags, naming the types its map uses."""
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data",
                           "project", "types.tiled-project")
    with open(fixture, "rb") as f:
        write("TMXProject", "types.tiled-project", f.read())

    def klass(name, members, use_as=None):
        entry = {"name": name, "type": "class", "members": members}
        if use_as is not None:
            entry["useAs"] = use_as
        return entry

    def member(name, kind="int", value=1, property_type=None):
        entry = {"name": name, "type": kind, "value": value}
        if property_type:
            entry["propertyType"] = property_type
        return entry

    def project(types):
        return json.dumps({"propertyTypes": types})

    seeds = {
        "self": [klass("A", [member("a", "class", {}, "A")])],
        "loop": [klass("A", [member("b", "class", {}, "B")]),
                 klass("B", [member("a", "class", {}, "A")])],
        "deep": [klass("A" if i == 0 else f"C{i}",
                       [member("n", "class", {}, f"C{i + 1}")] if i < 15 else [member("x")])
                 for i in range(16)],
        "wide": [klass("A", [member(f"m{j}", "class", {"hp": 2}, "Stats") for j in range(8)]),
                 klass("Stats", [member("hp"), member("d", "string", "E", "Dir")])],
        "enums": [{"name": "Dir", "type": "enum", "storageType": "string",
                   "values": ["N", "E"], "valuesAsFlags": True},
                  {"name": "Level", "type": "enum", "storageType": "int",
                   "values": ["a", "b", "c"], "valuesAsFlags": True},
                  klass("A", [member("k")], ["map", "object"])],
    }
    for name, types in seeds.items():
        write("TMXProject", f"{name}.tiled-project", project(types))


if __name__ == "__main__":
    if sys.argv[1:] == ["FontFile"]:
        font_seeds()
        sys.exit(0)
    zip_seeds()
    world_seeds()
    base64_seeds()
    text_map_seeds()
    image_seeds()
    tmx_seeds()
    tmx_reader_seeds()
    json_reader_seeds()
    wang_seeds()
    project_seeds()
