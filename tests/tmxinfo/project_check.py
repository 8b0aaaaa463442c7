#!/usr/bin/python3
"""tmxinfo --project: the JSON of tests/data/project/map.tmx read with
types.tiled-project (scripts/make_project_fixtures.py), checked against values
worked out by hand, and the exits for a refused project and a usage error.

    project_check.py TMXINFO PROJECT_ROOT
"""
import json
import os
import subprocess
import sys
import tempfile


def by_name(properties):
    return {p["name"]: p for p in properties}


def main(tmxinfo, root):
    data = os.path.join(root, "tests", "data", "project")
    failures = []
    with tempfile.TemporaryDirectory(prefix="tmxinfo-project-") as scratch:
        out = os.path.join(scratch, "out.json")
        run = subprocess.run([tmxinfo, "--project", os.path.join(data, "types.tiled-project"),
                              os.path.join(data, "map.tmx"), out],
                             capture_output=True, text=True, cwd=scratch)
        if run.returncode != 0:
            print(f"FAIL tmxinfo --project exited {run.returncode}: {run.stderr}")
            return 1
        with open(out, encoding="utf-8") as f:
            document = json.load(f)
        layer = by_name(document["layers"][0]["properties"])
        hero = by_name(document["properties"])["hero"]["value"]
        # (what, found, expected)
        cases = [
            ("an int-stored enum is written as its name", layer["level"],
             {"name": "level", "type": "string", "propertytype": "Level", "value": "High"}),
            ("int-stored flags as their names", layer["bits"]["value"], "A,C"),
            ("a value outside its enum is kept as read", layer["badlevel"]["value"], 3),
            ("a string-stored enum is written as read", layer["dir"]["value"], "S"),
            ("a class value holds its defaults", hero["alive"], True),
            ("nested defaults under the class's own", hero["inner"],
             {"hp": 20, "tint": "#ffff0000", "dir": "N"}),
            ("the map's class adds its members", by_name(document["properties"])["name"]["value"],
             "none"),
        ]
        for what, found, expected in cases:
            if found != expected:
                failures.append(f"{what}: {found!r}, expected {expected!r}")
        refused = os.path.join(scratch, "self.tiled-project")
        with open(refused, "w", encoding="utf-8") as f:
            json.dump({"propertyTypes": [{"name": "A", "type": "class", "members": [
                {"name": "a", "type": "class", "propertyType": "A", "value": {}}]}]}, f)
        exits = [
            ("a refused project", ["--project", refused, os.path.join(data, "map.tmx"), out], 1,
             "contains itself"),
            ("--project without a map", ["--project", refused, out], 2, "usage"),
        ]
        for what, arguments, status, said in exits:
            run = subprocess.run([tmxinfo] + arguments, capture_output=True, text=True,
                                 cwd=scratch)
            if run.returncode != status or said not in run.stderr:
                failures.append(f"{what}: exit {run.returncode}, {run.stderr!r}")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: project_check.py TMXINFO PROJECT_ROOT", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
