#!/usr/bin/python3
"""Compares tmxinfo's JSON with the map editor's own JSON export of each map.

    compare_export.py test  TMXINFO PROJECT_ROOT
    compare_export.py table TMXINFO DIR...

For each map, the editor (Debian's `tiled`, headless) exports it with
`--export-map json --embed-tilesets --detach-templates`, tmxinfo writes it too,
both into one scratch folder (so both write paths relative to the same
place), and the two documents are compared:

- key order does not matter; numbers compare by value (3 == 3.0), but a
  boolean is never equal to a number;
- every key the editor writes must be in ours with an equal value, except the
  editor's own settings (EDITOR_KEYS), and keys whose value is the format's
  default; ours may have more keys;
- tile data compare cell by cell as the tiles they name (tileset and tile
  number, flip flags kept): the editor writes data base64 (maybe compressed)
  when the map does, and renumbers the tilesets' first gids, so gids are
  decoded and resolved through each document's own tilesets; an infinite
  layer's chunks compare as the set of cells they fill.

tmxinfo runs in an empty working directory, so its "data/maps/" + source
lookup finds nothing there and every file a map names is found beside the map,
where the editor looks.

`test` checks the editor's example maps (copied, and unpacked where gzipped)
and every .tmx under tests/data/maps/ and tests/data/model/ of PROJECT_ROOT;
it fails when a map differs or tmxinfo refuses it. Maps the editor itself
cannot export are skipped and named. `table` prints one line per .tmx under
each DIR: same, differs (the first differences, as JSON paths), refused by
us, refused by the editor; it always exits 0 unless it cannot run.

Needs Debian's /usr/bin/python3, the `tiled` package and, for zstd layers,
the `zstd` program.
"""
import base64
import concurrent.futures
import gzip
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

EDITOR_EXAMPLES = "/usr/share/doc/tiled/examples"
# Keys about the editor or editing aids, which ours may leave out whatever
# their value.
EDITOR_KEYS = {"version", "tiledversion", "compressionlevel", "editorsettings", "grid",
               "encoding", "compression"}
# Keys whose values need not match: first gids, which the editor renumbers
# (packing each tileset after the last tile of the one before); gids compare
# as the tiles they resolve to instead.
RENUMBERED_KEYS = {"firstgid"}
# Defaults other than 0, false, "" and empty lists or objects.
DEFAULTS = {"visible": True, "opacity": 1, "parallaxx": 1, "parallaxy": 1}
# Editors from 1.9 on write an object's or tile's class as a `class`
# attribute, which this editor (1.8) does not read: it writes "type": "".
CLASS_ATTRIBUTE = re.compile(r'\bclass="([^"]*)"')
FLAGS = 0xF0000000
MAX_DIFFERENCES = 5
# The editor exports a small map in a fraction of a second, but hangs on some
# compressed layers; tmxinfo gets longer, as a hang of ours is a failure.
EDITOR_SECONDS = 15
OURS_SECONDS = 60
WORKERS = 2


class EditorLostData(Exception):
    """The editor wrote no data for a layer that has cells: it could not
    decode them (it says so on standard error and still exits 0)."""


class Differences:
    """The first MAX_DIFFERENCES differences, as 'path: what'."""

    def __init__(self):
        self.found = []
        self.count = 0

    def add(self, path, what):
        self.count += 1
        if len(self.found) < MAX_DIFFERENCES:
            self.found.append(f"{path or '/'}: {what}")

    def full(self):
        return len(self.found) >= MAX_DIFFERENCES

    def summary(self):
        more = self.count - len(self.found)
        return "; ".join(self.found) + (f" (and {more} more)" if more > 0 else "")


# ---- tile data ---------------------------------------------------------

def decode_data(data, encoding, compression):
    """A layer's or chunk's data as a list of gids, whatever form it is in."""
    if isinstance(data, list):
        return data
    if encoding != "base64":
        raise ValueError(f"data in an unknown encoding {encoding!r}")
    raw = base64.b64decode(data)
    if compression == "zlib":
        raw = zlib.decompress(raw)
    elif compression == "gzip":
        raw = gzip.decompress(raw)
    elif compression == "zstd":
        unpacked = subprocess.run(["zstd", "-d", "-c", "-q"], input=raw, capture_output=True)
        if unpacked.returncode != 0:
            raise ValueError("zstd cannot unpack the editor's data")
        raw = unpacked.stdout
    elif compression:
        raise ValueError(f"data in an unknown compression {compression!r}")
    return list(struct.unpack(f"<{len(raw) // 4}I", raw[:len(raw) // 4 * 4]))


class Tiles:
    """Resolves a document's gids to (flags, tileset index, tile number)."""

    def __init__(self, document):
        starts = [(ts.get("firstgid", 1), i) for i, ts in enumerate(document.get("tilesets", []))]
        self.starts = sorted(starts, reverse=True)

    def resolve(self, gid):
        if not is_number(gid):
            return (0, "not a gid", gid)
        number = int(gid) & ~FLAGS
        if number == 0:
            return (int(gid) & FLAGS, None, 0)
        for first, index in self.starts:
            if first <= number:
                return (int(gid) & FLAGS, index, number - first)
        return (int(gid) & FLAGS, None, number)


def describe(tile):
    flags, index, number = tile[0], tile[1], tile[2]
    if index is None:
        return "empty" if number == 0 else f"gid {number} of no tileset"
    if not isinstance(index, int):
        return f"{index} {short(number)}"
    flip = f" flags 0x{flags:08x}" if flags else ""
    return f"tile {number} of tileset {index}{flip}"


def chunk_cells(layer, tiles):
    """An infinite layer's filled cells: (column, row) -> resolved tile."""
    cells = {}
    for chunk in layer.get("chunks", []):
        gids = decode_data(chunk.get("data", []), layer.get("encoding"), layer.get("compression"))
        width = chunk.get("width", 0) or 1
        for i, gid in enumerate(gids):
            if gid:
                cells[(chunk["x"] + i % width, chunk["y"] + i // width)] = tiles.resolve(gid)
    return cells


# ---- the comparison ----------------------------------------------------

def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def equal_scalars(a, b):
    if is_number(a) and is_number(b):
        return a == b
    return type(a) is type(b) and a == b


def is_default(key, value):
    if key in DEFAULTS:
        return equal_scalars(value, DEFAULTS[key])
    if isinstance(value, bool):
        return not value
    if is_number(value):
        return value == 0
    return value in ("", [], {})


def short(value):
    text = json.dumps(value)
    return text if len(text) <= 60 else text[:57] + "..."


class Comparison:
    def __init__(self, editor, ours, class_names):
        self.editor_tiles = Tiles(editor)
        self.ours_tiles = Tiles(ours)
        self.class_names = class_names
        self.differences = Differences()
        self.unread_classes = 0

    def value(self, path, key, theirs, ours, parent_theirs, parent_ours, plain):
        """Compares one value; `plain` inside property values, whose keys are
        names chosen by the map's author, not the format's."""
        if self.differences.full():
            return
        layer = parent_theirs.get("type") == "tilelayer"
        if layer and key == "data" and not plain:
            self.data(path, theirs, ours, parent_theirs)
        elif layer and key == "chunks" and not plain:
            self.chunks(path, parent_theirs, parent_ours)
        elif key == "gid" and not plain:
            self.gid(path, theirs, ours)
        elif key == "type" and not plain and theirs == "" and ours in self.class_names:
            self.unread_classes += 1
        elif isinstance(theirs, dict):
            self.object(path, theirs, ours, plain or key == "value")
        elif isinstance(theirs, list):
            self.array(path, theirs, ours, plain)
        elif not equal_scalars(theirs, ours):
            self.differences.add(path, f"editor {short(theirs)}, ours {short(ours)}")

    def object(self, path, theirs, ours, plain=False):
        if not isinstance(ours, dict):
            self.differences.add(path, f"editor an object, ours {short(ours)}")
            return
        for key in sorted(theirs):
            if not plain and (key in EDITOR_KEYS or key in RENUMBERED_KEYS):
                continue
            if key not in ours:
                if not is_default(key, theirs[key]):
                    self.differences.add(f"{path}/{key}",
                                         f"missing in ours (editor {short(theirs[key])})")
                continue
            self.value(f"{path}/{key}", key, theirs[key], ours[key], theirs, ours, plain)

    def array(self, path, theirs, ours, plain):
        if not isinstance(ours, list):
            self.differences.add(path, f"editor an array, ours {short(ours)}")
            return
        if len(theirs) != len(ours):
            self.differences.add(path, f"editor {len(theirs)} items, ours {len(ours)}")
        for i, (a, b) in enumerate(zip(theirs, ours)):
            self.value(f"{path}/{i}", None, a, b, {}, {}, plain)

    def gid(self, path, theirs, ours):
        a, b = self.editor_tiles.resolve(theirs), self.ours_tiles.resolve(ours)
        if a != b:
            self.differences.add(path, f"editor {describe(a)} (gid {theirs}), "
                                       f"ours {describe(b)} (gid {ours})")

    def data(self, path, theirs, ours, layer):
        if not isinstance(ours, list):
            self.differences.add(path, f"ours is not an array of gids: {short(ours)}")
            return
        if theirs == "" and ours:
            raise EditorLostData(path)
        a = [self.editor_tiles.resolve(g)
             for g in decode_data(theirs, layer.get("encoding"), layer.get("compression"))]
        b = [self.ours_tiles.resolve(g) for g in ours]
        if len(a) != len(b):
            self.differences.add(path, f"editor {len(a)} cells, ours {len(b)}")
        wrong = [i for i, (x, y) in enumerate(zip(a, b)) if x != y]
        if wrong:
            width = layer.get("width") or 1
            i = wrong[0]
            self.differences.add(f"{path}/{i}",
                                 f"cell ({i % width}, {i // width}): editor {describe(a[i])}, "
                                 f"ours {describe(b[i])}; {len(wrong)} cells differ")

    def chunks(self, path, theirs_layer, ours_layer):
        ours = ours_layer.get("chunks")
        if not isinstance(ours, list):
            self.differences.add(path, f"ours has no chunk array: {short(ours)}")
            return
        a = chunk_cells(theirs_layer, self.editor_tiles)
        b = chunk_cells(ours_layer, self.ours_tiles)
        wrong = sorted(cell for cell in set(a) | set(b) if a.get(cell) != b.get(cell))
        if wrong:
            cell = wrong[0]
            empty = (0, None, 0)
            self.differences.add(path, f"cell {cell}: editor {describe(a.get(cell, empty))}, "
                                       f"ours {describe(b.get(cell, empty))}; "
                                       f"{len(wrong)} cells differ")


def class_attributes(map_path):
    """The values of `class` attributes in the map and in the tileset and
    template files under its folder."""
    folder = os.path.dirname(map_path)
    files = [map_path] + [os.path.join(root, name)
                          for root, _, names in os.walk(folder)
                          for name in names if name.endswith((".tsx", ".tx"))]
    names = set()
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as text:
            names.update(CLASS_ATTRIBUTE.findall(text.read()))
    names.discard("")
    return names


def compare_documents(editor, ours, class_names=frozenset()):
    """The comparison of ours with the editor's document: its differences and
    the count of class attributes the editor did not read."""
    comparison = Comparison(editor, ours, class_names)
    comparison.object("", editor, ours)
    return comparison


# ---- running both programs ---------------------------------------------

class Result:
    SAME, DIFFERS, REFUSED_BY_US, REFUSED_BY_EDITOR, FAILED = (
        "same", "differs", "refused by us", "refused by editor", "failed")

    def __init__(self, kind, detail=""):
        self.kind = kind
        self.detail = detail

    def line(self):
        return self.kind + (f": {self.detail}" if self.detail else "")


def editor_environment(scratch):
    """Headless, with settings of its own so no user preference changes the export."""
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_CONFIG_HOME"] = os.path.join(scratch, "config")
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    return env


def message(text):
    """The editor's or tmxinfo's complaint on one line, without Qt's notes."""
    lines = [line.strip() for line in text.splitlines()
             if line.strip() and not line.startswith("QStandardPaths")]
    return " / ".join(lines)


def compare_map(map_path, tmxinfo, scratch, name):
    """Exports one map both ways into scratch/name/ and compares the results."""
    folder = os.path.join(scratch, "runs", name)
    os.makedirs(folder)
    map_path = os.path.abspath(map_path)
    editor_json = os.path.join(folder, "editor.json")
    ours_json = os.path.join(folder, "ours.json")
    try:
        editor = subprocess.run(
            ["tiled", "--export-map", "json", "--embed-tilesets", "--detach-templates",
             map_path, editor_json],
            cwd=folder, env=editor_environment(scratch), capture_output=True, text=True,
            errors="replace", timeout=EDITOR_SECONDS)
    except subprocess.TimeoutExpired:
        return Result(Result.REFUSED_BY_EDITOR, f"did not finish within {EDITOR_SECONDS} s")
    if editor.returncode != 0 or not os.path.exists(editor_json):
        return Result(Result.REFUSED_BY_EDITOR, message(editor.stderr + editor.stdout))
    try:
        ours = subprocess.run([os.path.abspath(tmxinfo), map_path, ours_json], cwd=folder,
                              capture_output=True, text=True, errors="replace",
                              timeout=OURS_SECONDS)
    except subprocess.TimeoutExpired:
        return Result(Result.FAILED, f"tmxinfo did not finish within {OURS_SECONDS} s")
    if ours.returncode == 1:
        return Result(Result.REFUSED_BY_US, message(ours.stderr))
    if ours.returncode != 0:
        return Result(Result.FAILED, f"tmxinfo exited with {ours.returncode}: "
                                     f"{message(ours.stderr)}")
    with open(editor_json, encoding="utf-8") as a, open(ours_json, encoding="utf-8") as b:
        try:
            comparison = compare_documents(json.load(a), json.load(b),
                                           class_attributes(map_path))
        except EditorLostData as lost:
            return Result(Result.REFUSED_BY_EDITOR, f"wrote no data at {lost} "
                                                    f"({message(editor.stderr)})")
        except ValueError as error:
            return Result(Result.FAILED, f"cannot compare: {error}")
    if comparison.differences.count:
        return Result(Result.DIFFERS, comparison.differences.summary())
    if comparison.unread_classes:
        return Result(Result.SAME, f"but {comparison.unread_classes} class attributes "
                                   "the editor does not read")
    return Result(Result.SAME)


def compare_all(maps, tmxinfo, scratch):
    """(label, Result) for each (label, path) of maps, in their order."""
    def one(numbered):
        number, (label, path) = numbered
        return label, compare_map(path, tmxinfo, scratch, f"{number:03d}")
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        return list(pool.map(one, enumerate(maps)))


def maps_under(folder, label_base):
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".tmx"):
                path = os.path.join(root, name)
                found.append((os.path.relpath(path, label_base), path))
    return found


def print_table(results):
    width = max([len(label) for label, _ in results] + [3])
    print(f"{'map':<{width}}  result")
    for label, result in results:
        print(f"{label:<{width}}  {result.line()}")
    counts = {}
    for _, result in results:
        counts[result.kind] = counts.get(result.kind, 0) + 1
    print(", ".join(f"{count} {kind}" for kind, count in sorted(counts.items())))


# ---- checks of the comparison and of tmxinfo's exits -------------------

def packed_layer(gids, compression):
    """A tile layer as the editor writes one with base64 data."""
    raw = struct.pack(f"<{len(gids)}I", *gids)
    packed = {"zlib": zlib.compress, "gzip": gzip.compress, "": bytes}[compression](raw)
    return {"type": "tilelayer", "width": len(gids), "height": 1, "encoding": "base64",
            "compression": compression, "data": base64.b64encode(packed).decode()}


def plain_layer(gids):
    return {"type": "tilelayer", "width": len(gids), "height": 1, "data": gids}


def with_tilesets(first_gids, layers):
    return {"tilesets": [{"firstgid": g} for g in first_gids], "layers": layers}


def chunked(chunks):
    return {"type": "tilelayer", "chunks": [
        {"x": x, "y": y, "width": w, "height": len(data) // w, "data": data}
        for x, y, w, data in chunks]}


# (what, editor's document, ours, differences expected, path of the first).
COMPARISON_CASES = [
    ("an int equals the same float", {"x": 3}, {"x": 3.0}, 0, None),
    ("a boolean is not a number", {"visible": True}, {"visible": 1}, 1, "/visible"),
    ("defaults may be left out", {"visible": True, "opacity": 1, "name": "", "x": 0,
                                  "properties": [], "locked": False}, {}, 0, None),
    ("a value other than the default may not", {"opacity": 0.5}, {}, 1, "/opacity"),
    ("the editor's settings may be left out",
     {"tiledversion": "1.8.2", "compressionlevel": -1, "grid": {"width": 1}}, {}, 0, None),
    ("ours may have more keys", {}, {"class": "x"}, 0, None),
    ("a nested value differs", {"layers": [{"name": "a"}]}, {"layers": [{"name": "b"}]}, 1,
     "/layers/0/name"),
    ("an array is shorter", {"p": [1, 2]}, {"p": [1]}, 1, "/p"),
    ("zlib data equal an array", with_tilesets([1], [packed_layer([1, 0, 2], "zlib")]),
     with_tilesets([1], [plain_layer([1, 0, 2])]), 0, None),
    ("gzip data differ from an array", with_tilesets([1], [packed_layer([1, 2], "gzip")]),
     with_tilesets([1], [plain_layer([1, 3])]), 1, "/layers/0/data/1"),
    ("uncompressed base64 data", with_tilesets([1], [packed_layer([7], "")]),
     with_tilesets([1], [plain_layer([7])]), 0, None),
    ("renumbered first gids name the same tiles",
     with_tilesets([1, 5], [plain_layer([4, 5, 6])]),
     with_tilesets([1, 10], [plain_layer([4, 10, 11])]), 0, None),
    ("the same gid under other first gids is another tile",
     with_tilesets([1, 5], [plain_layer([5])]), with_tilesets([1, 10], [plain_layer([5])]), 1,
     "/layers/0/data/0"),
    ("flip flags count", with_tilesets([1], [plain_layer([0x80000002])]),
     with_tilesets([1], [plain_layer([2])]), 1, "/layers/0/data/0"),
    ("object gids resolve too",
     with_tilesets([1, 5], [{"objects": [{"gid": 0x40000005}]}]),
     with_tilesets([1, 9], [{"objects": [{"gid": 0x40000009}]}]), 0, None),
    ("chunks cut otherwise holding the same cells",
     with_tilesets([1], [chunked([(0, 0, 2, [1, 2, 3, 4])])]),
     with_tilesets([1], [chunked([(0, 0, 1, [1, 3]), (1, 0, 1, [2, 4])])]), 0, None),
    ("a chunk cell differs", with_tilesets([1], [chunked([(-16, 0, 2, [0, 2])])]),
     with_tilesets([1], [chunked([(-16, 0, 2, [0, 3])])]), 1, "/layers/0/chunks"),
    ("property values are compared as written, never as gids",
     with_tilesets([1, 5], [{"properties": [{"value": {"gid": 5}}]}]),
     with_tilesets([1, 10], [{"properties": [{"value": {"gid": 10}}]}]), 1,
     "/layers/0/properties/0/value/gid"),
    ("a class attribute the editor does not read",
     {"objects": [{"type": ""}]}, {"objects": [{"type": "Spawn"}]}, 0, None),
    ("a type the map does not give", {"objects": [{"type": ""}]},
     {"objects": [{"type": "Other"}]}, 1, "/objects/0/type"),
]


def check_comparison():
    """The comparison's own cases; the failures as lines."""
    failures = []
    for what, editor, ours, count, first in COMPARISON_CASES:
        differences = compare_documents(editor, ours, {"Spawn"}).differences
        first_path = differences.found[0].split(":")[0] if differences.found else None
        if differences.count != count or (first and first_path != first):
            failures.append(f"comparison case '{what}': {differences.count} differences "
                            f"({differences.summary()}), expected {count} at {first}")
    return failures


def check_exits(tmxinfo, project_root, scratch):
    """tmxinfo's exit statuses and its one line on standard error; the
    failures as lines."""
    good = os.path.join(project_root, "tests/data/model/layers.tmx")
    cases = [
        ("no arguments", [], 2),
        ("one argument", [good], 2),
        ("a missing map", [os.path.join(scratch, "missing.tmx"), "out.json"], 1),
        ("a map that is not XML",
         [os.path.join(project_root, "tests/data/hostile/tmx_not_xml.tmx"), "out.json"], 1),
        ("an output that cannot be written", [good, os.path.join(scratch, "no", "out.json")], 1),
        ("a good map", [good, os.path.join(scratch, "good.json")], 0),
    ]
    failures = []
    for what, arguments, expected in cases:
        run = subprocess.run([tmxinfo] + arguments, cwd=scratch, capture_output=True, text=True,
                             errors="replace", timeout=OURS_SECONDS)
        lines = run.stderr.splitlines()
        if run.returncode != expected:
            failures.append(f"tmxinfo with {what}: exit {run.returncode}, expected {expected}")
        elif expected != 0 and len(lines) != 1:
            failures.append(f"tmxinfo with {what}: {len(lines)} lines on standard error, "
                            f"expected one: {run.stderr!r}")
    return failures


# ---- the two modes -----------------------------------------------------

def unpacked_examples(scratch):
    """A copy of the editor's examples with every gzipped file beside its unpacked form."""
    copy = os.path.join(scratch, "examples")
    shutil.copytree(EDITOR_EXAMPLES, copy)
    for root, _, files in os.walk(copy):
        for name in files:
            if name.endswith(".gz"):
                packed = os.path.join(root, name)
                with gzip.open(packed) as source, open(packed[:-3], "wb") as target:
                    shutil.copyfileobj(source, target)
    return copy


def run_test(tmxinfo, project_root):
    with tempfile.TemporaryDirectory(prefix="tmxinfo-compare-") as scratch:
        failures = check_comparison() + check_exits(tmxinfo, project_root, scratch)
        for failure in failures:
            print("FAIL " + failure)
        if failures:
            return 1
        examples = unpacked_examples(scratch)
        maps = [("examples/" + label, path) for label, path in maps_under(examples, examples)]
        for fixtures in ("tests/data/maps", "tests/data/model", "tests/data/wang"):
            folder = os.path.join(project_root, fixtures)
            maps += maps_under(folder, project_root)
        if not maps:
            print("no maps found")
            return 1
        results = compare_all(maps, tmxinfo, scratch)
    print_table(results)
    failed = [(label, r) for label, r in results
              if r.kind not in (Result.SAME, Result.REFUSED_BY_EDITOR)]
    skipped = [label for label, r in results if r.kind == Result.REFUSED_BY_EDITOR]
    if skipped:
        print("skipped, the editor cannot export them: " + ", ".join(skipped))
    if not any(r.kind == Result.SAME for _, r in results):
        print("no map was compared")
        return 1
    for label, result in failed:
        print(f"FAIL {label}: {result.line()}")
    return 1 if failed else 0


def run_table(tmxinfo, folders):
    maps = []
    for folder in folders:
        maps += maps_under(folder, folder)
    with tempfile.TemporaryDirectory(prefix="tmxinfo-compare-") as scratch:
        results = compare_all(maps, tmxinfo, scratch)
    print_table(results)
    return 0


def main(argv):
    test = len(argv) == 4 and argv[1] == "test"
    table = len(argv) >= 4 and argv[1] == "table"
    if not (test or table):
        print("usage: compare_export.py test TMXINFO PROJECT_ROOT | table TMXINFO DIR...",
              file=sys.stderr)
        return 2
    if not os.access(argv[2], os.X_OK):
        print(f"compare_export.py: no program at {argv[2]}", file=sys.stderr)
        return 2
    if shutil.which("tiled") is None:
        print("compare_export.py: the map editor (tiled) is not installed", file=sys.stderr)
        return 2
    return run_test(argv[2], argv[3]) if test else run_table(argv[2], argv[3:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
