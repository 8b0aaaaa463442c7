#!/usr/bin/python3
"""Checks that tmxrender still draws every render fixture as it did.

    check_references.py TMXRENDER RENDER_DIR

For each picture of RENDER_DIR/expected/ (written by
scripts/make_render_references.sh), draws the map of RENDER_DIR/editor/ it
names (NAME.png, or NAME-MSms.png with the animations moved on by MS),
without its text objects as the pictures were drawn, and compares size and
every pixel. Lists every map that differs and fails then.
Needs Debian's /usr/bin/python3 with PIL.
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops


def drawn(tmxrender, editor_dir, name, advance, out):
    args = [tmxrender, name + ".tmx", out, "--no-text"]
    if advance:
        args += ["--advance-animations", advance]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    result = subprocess.run(args, cwd=editor_dir, env=env, capture_output=True, text=True)
    return result.returncode == 0, result.stderr.strip()


def main():
    tmxrender, render_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    expected_dir = os.path.join(render_dir, "expected")
    editor_dir = os.path.join(render_dir, "editor")
    problems, checked = [], 0
    with tempfile.TemporaryDirectory() as scratch:
        for picture in sorted(os.listdir(expected_dir)):
            match = re.fullmatch(r"(.+?)(?:-(\d+)ms)?\.png", picture)
            name, advance = match.group(1), match.group(2)
            out = os.path.join(scratch, picture)
            ok, error = drawn(tmxrender, editor_dir, name, advance, out)
            checked += 1
            if not ok:
                problems.append("%s: tmxrender failed: %s" % (picture, error))
                continue
            want = Image.open(os.path.join(expected_dir, picture)).convert("RGBA")
            got = Image.open(out).convert("RGBA")
            if want.size != got.size:
                problems.append("%s: %s, expected %s" % (picture, got.size, want.size))
                continue
            box = ImageChops.difference(want, got).getbbox()
            if box is not None:
                problems.append("%s: pixels differ within %s" % (picture, box))
    for problem in problems:
        print(problem)
    print("%d pictures checked, %d differ" % (checked, len(problems)))
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
