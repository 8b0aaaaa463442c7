"""The map viewer page driven as a user drives it, on maps whose tilesets,
templates and pictures live in other folders: chosen as a folder, as loose
files and as a zip (each drawn as tmxrender draws the map), several maps
listed, refusals told in one line that names the file as chosen and keeping
the map shown, tilesets and templates chosen alone refused, one check box
per layer (layers sharing a name apart), Home, the inspector on
orthogonal, isometric, staggered and hexagonal maps, reloading after an
edit, worlds streamed across map borders, and the real maps of
../shared/real_maps when they are there.

run(browser, url, render, root, work) is called by web_pages.py.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from demo_e2e import differing_pixels  # noqa: E402
from xsession import check, ok  # noqa: E402

CANVAS = (960, 640)
EDITOR_MAPS = "tests/data/render/editor"
WORLD_FIXTURES = "tests/data/world"
REAL_MAPS = os.path.join("..", "shared", "real_maps")
# Share of a map's pixels that may differ from tmxrender's picture.
MOST_DIFFERING = 0.005


# --- the fixtures: a project whose files live in several folders ------------------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def csv(rows):
    return ",\n".join(",".join(str(g) for g in row) for row in rows)


def tileset_xml(name, tile, columns, count, image, size):
    """A tileset whose tile k has the class "kind<k>" and the property
    depth = 3k (even tiles only: odd ones say nothing)."""
    tiles = "".join(
        '<tile id="%d" type="kind%d"><properties><property name="depth" type="int" value="%d"/>'
        "</properties></tile>\n" % (k, k, 3 * k) for k in range(0, count, 2))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<tileset version="1.10" name="%s" tilewidth="%d" tileheight="%d" tilecount="%d" '
            'columns="%d">\n<image source="%s" width="%d" height="%d"/>\n%s</tileset>\n'
            % (name, tile[0], tile[1], count, columns, image, size[0], size[1], tiles))


def map_xml(attrs, size, tile, tileset, layers, objects=""):
    body = "".join('<layer name="%s" width="%d" height="%d"><data encoding="csv">\n%s\n'
                   "</data></layer>\n" % (name, size[0], size[1], csv(rows))
                   for name, rows in layers)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.10" %s width="%d" height="%d" tilewidth="%d" tileheight="%d">\n'
            '<tileset firstgid="1" source="%s"/>\n%s%s</map>\n'
            % (attrs, size[0], size[1], tile[0], tile[1], tileset, body, objects))


def grid(columns, rows, gid):
    return [[gid(c, r) for c in range(columns)] for r in range(rows)]


# The maps of the project: name -> (orientation attributes, size, tile
# size, tileset). Their cells hold gids that differ from cell to cell.
GRID_MAPS = {
    "iso": ('orientation="isometric"', (4, 4), (32, 16), "wide"),
    "hex": ('orientation="hexagonal" staggeraxis="y" staggerindex="odd" hexsidelength="8"',
            (4, 4), (32, 16), "wide"),
    "stag": ('orientation="staggered" staggeraxis="y" staggerindex="odd"', (4, 4), (32, 16), "wide"),
}
DOOR = (8, 8, 16, 8)  # the orthogonal map's object "door": x, y, width, height


def make_project(root, top):
    """Writes the project under top/: maps in maps/ and maps/town/,
    tilesets in tilesets/, templates in templates/, pictures in images/."""
    editor = os.path.join(root, EDITOR_MAPS)
    os.makedirs(os.path.join(top, "images"))
    shutil.copy(os.path.join(editor, "small8.png"), os.path.join(top, "images", "terrain.png"))
    shutil.copy(os.path.join(editor, "wide32.png"), os.path.join(top, "images", "wide.png"))
    write(os.path.join(top, "tilesets", "terrain.tsx"),
          tileset_xml("terrain", (8, 8), 4, 16, "../images/terrain.png", (32, 32)))
    write(os.path.join(top, "tilesets", "wide.tsx"),
          tileset_xml("wide", (32, 16), 4, 16, "../images/wide.png", (128, 64)))
    write(os.path.join(top, "templates", "sign.tx"),
          '<?xml version="1.0" encoding="UTF-8"?>\n<template>\n'
          '<object name="sign" type="notice" width="8" height="8"><properties>'
          '<property name="text" value="hello"/></properties></object>\n</template>\n')
    objects = ('<objectgroup name="things">\n'
               '<object id="1" name="door" type="portal" x="%d" y="%d" width="%d" height="%d">'
               '<properties><property name="to" value="cave"/></properties></object>\n'
               '<object id="2" template="../../templates/sign.tx" x="32" y="16"/>\n'
               '</objectgroup>\n' % DOOR)
    # Two layers named "same", each over a part of the map.
    write(os.path.join(top, "maps", "town", "level.tmx"), map_xml(
        'orientation="orthogonal"', (6, 4), (8, 8), "../../tilesets/terrain.tsx",
        [("ground", grid(6, 4, lambda c, r: 1 + (c + 6 * r) % 16)),
         ("same", grid(6, 4, lambda c, r: 5 if c < 3 and r < 2 else 0)),
         ("same", grid(6, 4, lambda c, r: 9 if c >= 3 and r >= 2 else 0))], objects))
    write(os.path.join(top, "maps", "town", "cave.tmx"), map_xml(
        'orientation="orthogonal"', (3, 3), (8, 8), "../../tilesets/terrain.tsx",
        [("rock", grid(3, 3, lambda c, r: 16 - c - 3 * r))]))
    for name, (attrs, size, tile, tileset) in GRID_MAPS.items():
        write(os.path.join(top, "maps", name + ".tmx"), map_xml(
            attrs, size, tile, "../tilesets/%s.tsx" % tileset,
            [("cells", grid(size[0], size[1], lambda c, r: 1 + c + size[0] * r))]))


def files_under(folder):
    return sorted(os.path.join(d, f) for d, _, names in os.walk(folder) for f in names)


def zip_folder(folder, archive):
    base = os.path.dirname(folder)
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for path in files_under(folder):
            z.write(path, os.path.relpath(path, base))


def tmxrender(render, map_file, out, cwd):
    subprocess.run([render, map_file, out], check=True, stdout=subprocess.DEVNULL, cwd=cwd)
    return Image.open(out).convert("RGBA")


# --- where the page puts things ---------------------------------------------------

def home_corner(size):
    """The canvas point of map pixel (0, 0) in the first view of a picture
    of that size starting at (0, 0): its middle at the canvas's middle, on
    whole pixels."""
    return CANVAS[0] // 2 - size[0] // 2, CANVAS[1] // 2 - size[1] // 2


def cell_centre(orientation, size, tile, column, row):
    """The middle of a cell in map pixels, as the editor lays cells out
    (hexagonal and staggered maps: stagger axis y, odd rows shifted)."""
    tw, th = tile
    if orientation == "orthogonal":
        return (column + 0.5) * tw, (row + 0.5) * th
    if orientation == "isometric":
        return size[1] * tw / 2 + (column - row) * tw / 2, (column + row + 1) * th / 2
    step = (th + 8) / 2 if orientation == "hexagonal" else th / 2
    return column * tw + tw / 2 * (1 + row % 2), row * step + th / 2


# --- the page --------------------------------------------------------------------

class ViewerPage:
    def __init__(self, browser, url):
        self.page = browser.open(url + "viewer.html")
        self.page.wait_for("document.getElementById('status').textContent.startsWith('Running')",
                           60, "the viewer to run")
        # The animation clock stays at 0, where tmxrender draws.
        self.page.evaluate("document.getElementById('animate').click()")

    def wait_load(self):
        self.page.wait_for("window.quimbaraLoading !== undefined", 10, "the page to take the files")
        self.page.evaluate("window.quimbaraLoading.then(() => { window.quimbaraLoading = undefined; })")
        self.page.pump(0.3)

    def choose(self, selector, paths):
        """Chooses files (or a folder) in one of the page's inputs."""
        self.page.set_files(selector, paths)
        self.wait_load()

    def drop(self, paths):
        """Drops files or folders on the canvas, as from a file manager."""
        box = self.canvas_box()
        data = {"items": [], "files": [os.path.abspath(p) for p in paths], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.page.call("Input.dispatchDragEvent", type=kind, x=box[0] + 100, y=box[1] + 100,
                           data=data)
        self.wait_load()

    def pick(self, path):
        """Picks one of the maps listed (or sees that the one map chosen is
        the one shown)."""
        listed = self.listed()
        if not listed:
            shown = self.page.evaluate("document.getElementById('shown').textContent")
            check(shown == path, "%s is shown, not %s" % (shown, path))
            return
        check(path in listed, "%s is not among the maps listed: %r" % (path, listed))
        self.page.evaluate("(s => { s.value = %r; s.dispatchEvent(new Event('change')); })"
                           "(document.getElementById('maps'))" % path)
        self.page.pump(0.3)

    def listed(self):
        return self.page.evaluate(
            "document.getElementById('choices').hidden ? [] : "
            "Array.from(document.querySelectorAll('#maps option')).map(o => o.value)")

    def problem(self):
        return self.page.evaluate(
            "(e => e.hidden ? '' : e.textContent)(document.getElementById('problem'))")

    def shot(self):
        return self.page.element_shot("#canvas")

    def boxes(self):
        return self.page.evaluate("Array.from(document.querySelectorAll('#layers input'))"
                                  ".map(b => [b.dataset.layer, b.checked])")

    def canvas_box(self):
        return self.page.evaluate(
            "(r => [r.left, r.top])(document.getElementById('canvas').getBoundingClientRect())")

    def mouse(self, kind, x, y, buttons):
        box = self.canvas_box()
        self.page.call("Input.dispatchMouseEvent", type=kind, x=box[0] + x, y=box[1] + y,
                       button="left", buttons=buttons, clickCount=1)

    def click(self, x, y):
        self.mouse("mousePressed", x, y, 1)
        self.mouse("mouseReleased", x, y, 0)
        self.page.pump(0.2)
        return self.page.evaluate("document.getElementById('inspector').textContent")

    def drag(self, dx, dy, start=(480, 320)):
        self.mouse("mousePressed", start[0], start[1], 1)
        self.mouse("mouseMoved", start[0] + dx / 2, start[1] + dy / 2, 1)
        self.mouse("mouseMoved", start[0] + dx, start[1] + dy, 1)
        self.mouse("mouseReleased", start[0] + dx, start[1] + dy, 0)
        self.page.pump(0.3)

    def close(self):
        self.page.close()


def same_picture(a, b):
    return differing_pixels(a, b, threshold=0) == 0


def shows(shot, reference, corner, what):
    """The canvas holds the reference picture with its corner at `corner`,
    over the viewer's clear colour."""
    clear = shot.getpixel((CANVAS[0] - 1, CANVAS[1] - 1))
    expected = Image.new("RGBA", reference.size, clear + (255,))
    expected.alpha_composite(reference)
    region = shot.crop(corner + (corner[0] + reference.size[0], corner[1] + reference.size[1]))
    differ = differing_pixels(region, expected.convert("RGB"), threshold=2)
    share = differ / float(reference.size[0] * reference.size[1])
    check(share <= MOST_DIFFERING, "%s: %.2f %% of the map's pixels differ from tmxrender's"
          % (what, 100 * share))


# --- the checks ---------------------------------------------------------------------

def check_ways_of_choosing(viewer, project, work, level_picture):
    """The level through a folder, loose files and a zip, drawn alike."""
    name = os.path.basename(project)
    level = name + "/maps/town/level.tmx"
    corner = home_corner(level_picture.size)
    viewer.choose("#folder", [project])
    listed = viewer.listed()
    expected = sorted(name + "/" + os.path.relpath(p, project).replace(os.sep, "/")
                      for p in files_under(project) if p.endswith(".tmx"))
    check(sorted(listed) == expected, "maps listed for the folder: %r, not %r" % (listed, expected))
    viewer.pick(level)
    check(viewer.problem() == "", "the folder's level was refused: %r" % viewer.problem())
    shows(viewer.shot(), level_picture, corner, "the level chosen as a folder")
    ok("a folder keeps its files' paths: %d maps listed, the level (tileset in ../../tilesets, "
       "picture in ../images, template in ../../templates) drawn as tmxrender draws it" % len(listed))

    viewer.drop([project])
    check(sorted(viewer.listed()) == expected, "maps listed for the dropped folder: %r"
          % viewer.listed())
    viewer.pick(level)
    check(viewer.problem() == "", "the dropped folder's level was refused: %r" % viewer.problem())
    shows(viewer.shot(), level_picture, corner, "the level dropped as a folder")
    ok("a dropped folder keeps its files' paths, however deep")

    viewer.choose("#files", files_under(project))
    viewer.pick("level.tmx")
    check(viewer.problem() == "", "the loose level was refused: %r" % viewer.problem())
    shows(viewer.shot(), level_picture, corner, "the level chosen as loose files")
    ok("loose files: the tileset, picture and template the level names are found by their names")

    archive = os.path.join(work, "project.zip")
    zip_folder(project, archive)
    viewer.choose("#files", [archive])
    viewer.pick(level)
    check(viewer.problem() == "", "the zipped level was refused: %r" % viewer.problem())
    shows(viewer.shot(), level_picture, corner, "the level chosen as a zip")
    ok("a zip keeps its members' paths; the level drawn as tmxrender draws it")

    # Two loose pictures of the name the tileset gives: refused, both named.
    other = os.path.join(work, "other", "terrain.png")
    os.makedirs(os.path.dirname(other))
    shutil.copy(os.path.join(project, "images", "wide.png"), other)
    before = viewer.shot()
    viewer.choose("#files", [os.path.join(project, "maps", "town", "level.tmx"),
                             os.path.join(project, "tilesets", "terrain.tsx"),
                             os.path.join(project, "templates", "sign.tx"),
                             os.path.join(project, "images", "terrain.png"), other])
    problem = viewer.problem()
    check(problem.startswith("level.tmx refused: ") and "2 chosen files" in problem
          and problem.count("terrain.png") >= 3, "two pictures of one name: %r" % problem)
    check(same_picture(viewer.shot(), before), "the ambiguous choice changed the picture")
    ok("two loose files of the name a tileset gives: refused, both named (%r)" % problem)


def check_refusals(viewer, project, work):
    """Broken and missing files told in one line naming the file as chosen;
    tilesets and templates alone refused; the map shown stays."""
    shown, boxes = viewer.shot(), viewer.boxes()
    broken_tmx = os.path.join(work, "broken", "broken.tmx")
    broken_tmj = os.path.join(work, "broken", "broken.tmj")
    write(broken_tmx, '<?xml version="1.0"?>\n<map orientation="orthogonal" width="2"')
    write(broken_tmj, '{"type": "map", "orientation": "orthogonal", "width": ')
    missing = os.path.join(work, "missing")
    write(os.path.join(missing, "maps", "lost.tmx"), map_xml(
        'orientation="orthogonal"', (2, 2), (8, 8), "../tilesets/gone.tsx",
        [("ground", grid(2, 2, lambda c, r: 1))]))
    json_tileset = os.path.join(work, "broken", "tiles.json")
    write(json_tileset, '{"type": "tileset", "name": "t", "tilewidth": 8, "tileheight": 8}')
    cases = [  # input, files, the line's start, what it says
        ("#files", [broken_tmx], "broken.tmx refused: ", "XML"),
        ("#files", [broken_tmj], "broken.tmj refused: ", "JSON"),
        ("#folder", [missing], "missing/maps/lost.tmx refused: ", "missing/tilesets/gone.tsx"),
        ("#files", [os.path.join(project, "tilesets", "terrain.tsx")], "terrain.tsx refused: ",
         "tileset"),
        ("#files", [json_tileset], "tiles.json refused: ", "tileset"),
        ("#files", [os.path.join(project, "templates", "sign.tx")], "sign.tx refused: ",
         "template"),
    ]
    wordings = set()
    for selector, files, start, says in cases:
        viewer.choose(selector, files)
        problem = viewer.problem()
        check(problem.startswith(start) and says in problem and "\n" not in problem,
              "refusing %s: the page shows %r" % (files[0], problem))
        for foreign in (r"(^|[ (])/maps/\d+/", r"data/maps/", r"Warning", r"Error", r"refused$"):
            check(not re.search(foreign, problem),
                  "refusing %s: %r says %r" % (files[0], problem, foreign))
        check(same_picture(viewer.shot(), shown), "refusing %s changed the picture" % files[0])
        check(viewer.boxes() == boxes, "refusing %s changed the layer boxes" % files[0])
        if says in ("XML", "JSON"):
            wordings.add(problem[len(start):].replace(says, "<syntax>"))
        ok("%s refused in one line (%r), the map shown kept" % (os.path.basename(files[0]), problem))
    check(len(wordings) == 1, "TMX and JSON maps refused in other words: %r" % wordings)
    ok("TMX and JSON maps are refused in the same words")


def check_layers_and_home(viewer, project, render, work, level_picture):
    """One box per layer; unchecking the second "same" hides it alone;
    Home (key and button) brings back the first view."""
    viewer.choose("#folder", [project])
    viewer.pick(os.path.basename(project) + "/maps/town/level.tmx")
    first = viewer.shot()
    boxes = viewer.boxes()
    check(boxes == [["ground", True], ["same", True], ["same", True], ["things", True]],
          "layer boxes %r" % boxes)
    viewer.page.evaluate("document.querySelectorAll('#layers input')[2].click()")
    viewer.page.pump(0.3)
    # The oracle: the level with its second "same" layer hidden in the file.
    level = os.path.join(project, "maps", "town", "level.tmx")
    tree = ElementTree.parse(level)
    tree.getroot().findall("layer")[2].set("visible", "0")
    hidden_map = os.path.join(project, "maps", "town", "hidden.tmx")
    tree.write(hidden_map)
    hidden = tmxrender(render, hidden_map, os.path.join(work, "hidden.png"), work)
    os.remove(hidden_map)
    check(not same_picture(hidden.convert("RGB"), level_picture.convert("RGB")),
          "hiding the second 'same' layer changes nothing: the check would not see a fault")
    shows(viewer.shot(), hidden, home_corner(hidden.size), "the second 'same' layer unchecked")
    check(viewer.page.evaluate("document.querySelectorAll('#layers input')[1].checked"),
          "unchecking one 'same' box unchecked the other")
    viewer.page.evaluate("document.querySelectorAll('#layers input')[2].click()")
    viewer.page.pump(0.3)
    check(same_picture(viewer.shot(), first), "checking the box again did not bring the layer back")
    ok("one box per layer: the second of two layers named 'same' hidden alone, as tmxrender "
       "draws the level with it hidden")

    for how in ("key", "button"):
        viewer.drag(-70, 40)
        check(not same_picture(viewer.shot(), first), "the drag before Home did not move the map")
        if how == "key":
            viewer.page.key("Home", 36)
        else:
            viewer.page.evaluate("document.getElementById('home').click()")
        viewer.page.pump(0.3)
        check(same_picture(viewer.shot(), first), "the Home %s did not bring back the first view" % how)
    ok("the Home key and the Home button bring back the first view")


def check_far_content(viewer, root, render, work):
    """An infinite map whose only chunk lies 1600 pixels from the origin:
    the first view shows the chunk, as tmxrender draws the map."""
    folder = os.path.join(work, "far")
    shutil.copy(os.path.join(root, EDITOR_MAPS, "small8.png"), os.path.join(work, "small8.png"))
    chunk = csv(grid(16, 16, lambda c, r: 1 + (c * 7 + r) % 16))
    write(os.path.join(folder, "far.tmx"),
          '<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.10" orientation="orthogonal" '
          'width="16" height="16" tilewidth="8" tileheight="8" infinite="1">\n'
          '<tileset firstgid="1" name="small" tilewidth="8" tileheight="8" tilecount="16" '
          'columns="4"><image source="../small8.png" width="32" height="32"/></tileset>\n'
          '<layer name="far" width="16" height="16"><data encoding="csv">'
          '<chunk x="200" y="-160" width="16" height="16">\n%s\n</chunk></data></layer>\n'
          '</map>\n' % chunk)
    picture = tmxrender(render, os.path.join(folder, "far.tmx"), os.path.join(work, "far.png"), work)
    viewer.choose("#files", [os.path.join(folder, "far.tmx"), os.path.join(work, "small8.png")])
    check(viewer.problem() == "", "the far map was refused: %r" % viewer.problem())
    shows(viewer.shot(), picture, home_corner(picture.size), "the far chunk in the first view")
    ok("the first view shows an infinite map's chunk 1600 pixels from the origin, in the middle")


def tileset_tile(gid):
    """What the project's tilesets say of a gid's tile (firstgid 1): its
    number, class and depth property (even tiles only)."""
    tile = gid - 1
    return tile, ("kind%d" % tile if tile % 2 == 0 else ""), (3 * tile if tile % 2 == 0 else None)


def check_inspector(viewer, project, render, work):
    """Clicks on cells of every orientation and on objects; the inspector
    tells the cell, its gid, tileset, class and properties, and the objects."""
    name = os.path.basename(project)
    cases = [("maps/town/level.tmx", "orthogonal", (6, 4), (8, 8), "terrain",
              [(0, 0), (4, 3), (5, 1)])]
    for key, (attrs, size, tile, tileset) in GRID_MAPS.items():
        cases.append(("maps/%s.tmx" % key, attrs.split('"')[1], size, tile, tileset,
                      [(0, 0), (1, 2), (3, 3), (2, 1)]))
    viewer.choose("#folder", [project])
    for path, orientation, size, tile, tileset, cells in cases:
        viewer.pick(name + "/" + path)
        map_file = os.path.join(project, path)
        picture = tmxrender(render, map_file, os.path.join(work, "inspect.png"), work)
        corner = home_corner(picture.size)
        shows(viewer.shot(), picture, corner, path)
        data = [[int(g) for g in line.strip().rstrip(",").split(",")] for line in
                ElementTree.parse(map_file).getroot().find("layer/data").text.strip().splitlines()]
        for column, row in cells:
            x, y = cell_centre(orientation, size, tile, column, row)
            told = viewer.click(corner[0] + x, corner[1] + y)
            gid = data[row][column]
            number, kind, depth = tileset_tile(gid)
            check(told.startswith("%s: column %d, row %d\n" % (name + "/" + path, column, row)),
                  "%s cell (%d, %d): the inspector says %r" % (path, column, row, told))
            expected = "gid %d, tileset \u2018%s\u2019 tile %d" % (gid, tileset, number)
            if kind:
                expected += ", class \u2018%s\u2019, depth = %d" % (kind, depth)
            layer_line = told.split("\n")[1]
            check(layer_line.endswith(expected) and (kind or "class" not in layer_line),
                  "%s cell (%d, %d): %r, not %r" % (path, column, row, layer_line, expected))
        ok("inspector on the %s map: %d cells told with their gid, tileset, class and properties"
           % (orientation, len(cells)))
        if orientation != "orthogonal":
            continue
        door = viewer.click(corner[0] + DOOR[0] + 2, corner[1] + DOOR[1] + 2)
        check("Object 1 \u2018door\u2019 in \u2018things\u2019, class \u2018portal\u2019, to = cave"
              in door, "the door: %r" % door)
        sign = viewer.click(corner[0] + 36, corner[1] + 20)
        check("Object 2 \u2018sign\u2019 in \u2018things\u2019, class \u2018notice\u2019, text = hello"
              in sign, "the templated sign: %r" % sign)
        ok("inspector: the objects under the pointer with their class and properties "
           "(a template's too)")


def check_reload(viewer, project, render, work):
    """Reload reads the last choice again, keeping the map picked; an
    edited map is drawn anew by choosing it again. (Chromium will not read
    a chosen file again once it has changed: Reload then says so and keeps
    the map shown.)"""
    loose = os.path.join(work, "reload")
    shutil.copytree(project, os.path.join(loose, "project"))
    files = files_under(os.path.join(loose, "project"))
    level = os.path.join(loose, "project", "maps", "town", "level.tmx")
    viewer.choose("#files", files)
    viewer.pick("cave.tmx")
    cave = viewer.shot()
    viewer.pick("level.tmx")
    before = viewer.shot()
    viewer.page.evaluate("document.getElementById('reload').click()")
    viewer.wait_load()
    check(viewer.problem() == "" and viewer.listed() and
          viewer.page.evaluate("document.getElementById('maps').value") == "level.tmx",
          "Reload lost the map picked: %r" % viewer.problem())
    check(same_picture(viewer.shot(), before) and not same_picture(cave, before),
          "Reload of the same files changed the picture")
    ok("Reload reads the last choice again, the map picked kept")

    edit_ground(level, 1)
    picture = tmxrender(render, level, os.path.join(work, "edited.png"), work)
    viewer.page.evaluate("document.getElementById('reload').click()")
    viewer.wait_load()
    said = viewer.problem()
    if said:
        check(said.startswith("level.tmx cannot be read") and "choose it again" in said,
              "Reload after an edit: %r" % said)
        check(same_picture(viewer.shot(), before), "a failed Reload changed the picture")
    else:
        shows(viewer.shot(), picture, home_corner(picture.size), "the edited level reloaded")
    viewer.choose("#files", files)
    viewer.pick("level.tmx")
    check(viewer.problem() == "", "choosing the edited files again: %r" % viewer.problem())
    check(not same_picture(viewer.shot(), before), "the edited level: the picture did not change")
    shows(viewer.shot(), picture, home_corner(picture.size), "the edited level chosen again")
    ok("an edited level drawn anew when chosen again (Reload said: %r)" % said)

    # A dropped folder is read through the browser's file handles: Reload
    # reads the edited level itself.
    viewer.drop([os.path.join(loose, "project")])
    viewer.pick("project/maps/town/level.tmx")
    before = viewer.shot()
    edit_ground(level, 0)
    picture = tmxrender(render, level, os.path.join(work, "edited.png"), work)
    viewer.page.evaluate("document.getElementById('reload').click()")
    viewer.wait_load()
    check(viewer.problem() == "", "Reload of the dropped folder: %r" % viewer.problem())
    check(not same_picture(viewer.shot(), before), "Reload of the dropped folder: no change")
    shows(viewer.shot(), picture, home_corner(picture.size), "the edited level reloaded")
    ok("Reload of a dropped folder draws the edited level, the map picked kept")


def edit_ground(level, column):
    """Gives a cell of the last row's left half, which no other layer
    covers, another tile."""
    with open(level) as f:
        text = f.read()
    rows = re.search(r'name="ground"[^>]*><data encoding="csv">\n(.*?)\n</data>', text, re.S)
    lines = rows.group(1).split("\n")
    last = lines[-1].split(",")
    last[column] = str(17 - int(last[column]))
    with open(level, "w") as f:
        f.write(text[:rows.start(1)] + "\n".join(lines[:-1] + [",".join(last)]) + text[rows.end(1):])


def world_corner(bounds):
    """The canvas point of world pixel (0, 0) in the first view of a world
    whose maps' bounds are (x, y, w, h)."""
    x, y, w, h = bounds
    return CANVAS[0] // 2 - (x + w // 2), CANVAS[1] // 2 - (y + h // 2)


def check_worlds(viewer, root, render, work):
    """A world's maps each in its place; a far map streamed in when the
    view is dragged across to it."""
    folder = os.path.join(work, "world")
    fixtures = os.path.join(root, WORLD_FIXTURES)
    os.makedirs(folder)
    for name in os.listdir(fixtures):
        if re.match(r"^(map\d\d|part_\d_\d)\.tmx$|^tiles8\.png$|^world\.world$", name):
            shutil.copy(os.path.join(fixtures, name), folder)
    with open(os.path.join(folder, "world.world")) as f:
        world = json.load(f)
    places = {m["fileName"]: (m["x"], m["y"]) for m in world["maps"]}
    for name in os.listdir(folder):
        found = re.match(r"^part_(\d)_(\d)\.tmx$", name)
        if found:
            places[name] = (int(found.group(1)) * 32 - 32, int(found.group(2)) * 32 + 16)
    pictures = {name: tmxrender(render, os.path.join(folder, name),
                                os.path.join(work, "w_" + name + ".png"), work) for name in places}
    left = min(x for x, _ in places.values())
    top = min(y for _, y in places.values())
    right = max(x + pictures[n].size[0] for n, (x, _) in places.items())
    bottom = max(y + pictures[n].size[1] for n, (_, y) in places.items())
    viewer.choose("#folder", [folder])
    viewer.pick("world/world.world")
    check(viewer.problem() == "", "the world was refused: %r" % viewer.problem())
    corner = world_corner((left, top, right - left, bottom - top))
    shot = viewer.shot()
    for name, (x, y) in sorted(places.items()):
        shows(shot, pictures[name], (corner[0] + x, corner[1] + y), "world map " + name)
    ok("a world: its %d maps (listed and found by pattern) each drawn in its place" % len(places))
    x, y = places["map11.tmx"]
    told = viewer.click(corner[0] + x + 12, corner[1] + y + 12)
    check(told.startswith("world/map11.tmx: column 1, row 1\n"), "inspecting the world: %r" % told)
    ok("inspector on a world: the map under the pointer and its cell")

    # A drag across the maps' borders moves them all together.
    viewer.drag(37, -21)
    moved = viewer.shot()
    for name, (x, y) in sorted(places.items()):
        shows(moved, pictures[name], (corner[0] + x + 37, corner[1] + y - 21), "dragged " + name)
    ok("a drag across map borders moves the whole world")

    # The wheel near the border of two maps zooms about the pointer: the
    # pointer, in the middle of a tile of map10, keeps showing it; ten
    # pixels left, the canvas shows what was seven pixels left, in map00.
    # (The maps' tiles are of one colour each.)
    x, y = places["map10.tmx"]
    point = (corner[0] + x + 37 + 4, corner[1] + y - 21 + 4)
    box = viewer.canvas_box()
    viewer.page.call("Input.dispatchMouseEvent", type="mouseWheel", x=box[0] + point[0],
                     y=box[1] + point[1], deltaX=0, deltaY=-100)
    viewer.page.pump(0.3)
    zoomed = viewer.shot()
    zoom = viewer.page.evaluate("document.getElementById('zoom').textContent")
    check(zoom == "Zoom 141 %" and not same_picture(zoomed, moved), "the wheel on the world: %r" % zoom)
    check(zoomed.getpixel(point) == moved.getpixel(point) and
          zoomed.getpixel((point[0] - 10, point[1])) == moved.getpixel((point[0] - 7, point[1])),
          "zooming near the border of two maps moved the points under the pointer")
    ok("the wheel zooms the world about the pointer, across the border of two maps")

    # Two maps 3000 pixels apart: the first view shows the first map; the
    # other streams in as the view is dragged to it.
    far = {"type": "world", "maps": [
        {"fileName": "map00.tmx", "x": 0, "y": 0, "width": 32, "height": 32},
        {"fileName": "map11.tmx", "x": 3000, "y": 0, "width": 32, "height": 32}]}
    with open(os.path.join(folder, "far.world"), "w") as f:
        json.dump(far, f)
    viewer.choose("#files", [os.path.join(folder, n) for n in ("far.world", "map00.tmx",
                                                                 "map11.tmx", "tiles8.png")])
    viewer.pick("far.world")
    check(viewer.problem() == "", "the far world was refused: %r" % viewer.problem())
    start = (CANVAS[0] // 2 - 16, CANVAS[1] // 2 - 16)
    shows(viewer.shot(), pictures["map00.tmx"], start, "the far world's first map")
    for _ in range(10):
        viewer.drag(-300, 0, start=(800, 320))
    shows(viewer.shot(), pictures["map11.tmx"], (start[0], start[1]), "the far world's second map")
    ok("a far map of a loose world streams in when dragged to (3000 pixels away)")
    viewer.page.evaluate("document.getElementById('home').click()")


def real_map_folders(root):
    """The real maps' folders whose maps name files in other folders."""
    real = os.path.normpath(os.path.join(root, REAL_MAPS))
    if not os.path.isdir(real):
        return real, []
    found = []
    for name in sorted(os.listdir(real)):
        maps = os.path.join(real, name, "data", "maps")
        if not os.path.isdir(maps):
            continue
        for map_name in sorted(os.listdir(maps)):
            if map_name.endswith(".tmx"):
                with open(os.path.join(maps, map_name), errors="replace") as f:
                    if 'source="../' in f.read():
                        found.append((name, map_name))
    return real, found


def check_real_maps(viewer, root, work):
    """Real maps from other projects, their tilesets and pictures in other
    folders: each drawn alike chosen as a folder, as loose files and as a
    zip, and not left blank."""
    real, chosen = real_map_folders(root)
    if not chosen:
        ok("no real maps at %s: their checks skipped" % real)
        return
    copy = os.path.join(work, "real")
    shutil.copytree(real, copy)
    folders = sorted({os.path.join(copy, name) for name, _ in chosen})
    subprocess.run(["/usr/bin/python3", os.path.join(copy, "tools", "placeholders.py")] + folders,
                   check=True, stdout=subprocess.DEVNULL)
    drawn = 0
    for name, map_name in chosen:
        folder = os.path.join(copy, name)
        shots = []
        viewer.choose("#folder", [folder])
        viewer.pick(name + "/data/maps/" + map_name)
        refused = viewer.problem()
        if refused:
            # A map the readers refuse is refused alike every way, told as chosen.
            check(refused.startswith(name + "/data/maps/" + map_name + " refused: ")
                  and not re.search(r"(^|[ (])/maps/\d+/", refused), "%s: %r" % (map_name, refused))
            ok("real map %s refused in one line: %r" % (map_name, refused))
            continue
        shots.append(viewer.shot())
        viewer.choose("#files", files_under(folder))
        if viewer.listed():
            viewer.pick(map_name)
        check(viewer.problem() == "", "%s as loose files: %r" % (map_name, viewer.problem()))
        shots.append(viewer.shot())
        archive = os.path.join(work, name + ".zip")
        zip_folder(folder, archive)
        viewer.choose("#files", [archive])
        viewer.pick(name + "/data/maps/" + map_name)
        check(viewer.problem() == "", "%s in a zip: %r" % (map_name, viewer.problem()))
        shots.append(viewer.shot())
        clear = shots[0].getpixel((0, 0))
        check(any(p != clear for p in shots[0].getdata()), "%s: the canvas is blank" % map_name)
        check(same_picture(shots[0], shots[1]) and same_picture(shots[0], shots[2]),
              "%s: drawn otherwise as loose files or from a zip" % map_name)
        drawn += 1
        ok("real map %s/%s drawn alike from a folder, loose files and a zip" % (name, map_name))
    check(drawn > 0, "no real map was drawn")


def run(browser, url, render, root, work):
    project = os.path.join(work, "project")
    make_project(root, project)
    level_picture = tmxrender(render, os.path.join(project, "maps", "town", "level.tmx"),
                              os.path.join(work, "level.png"), work)
    viewer = ViewerPage(browser, url)
    try:
        check_ways_of_choosing(viewer, project, work, level_picture)
        check_refusals(viewer, project, work)
        check_layers_and_home(viewer, project, render, work, level_picture)
        check_far_content(viewer, root, render, work)
        check_inspector(viewer, project, render, work)
        check_reload(viewer, project, render, work)
        check_worlds(viewer, root, render, work)
        check_real_maps(viewer, root, work)
        check(not viewer.page.errors, "errors in the viewer's console: %r" % viewer.page.errors)
        ok("viewer.html: no error in the console")
    finally:
        viewer.close()
