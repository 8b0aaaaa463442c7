#!/bin/sh
# Writes tests/data/render/expected/: what tmxrender draws of every map of
# tests/data/render/editor/, as loaded and, for maps with animations, with
# them moved on by 1730 ms. These pictures pin the drawing down: tests/tmxrender/
# check_references.py fails when any pixel of them changes. Remake them only
# when a change of drawing is meant, with the tmxrender that draws it:
#   scripts/make_render_references.sh build/tmxrender
# Text objects are left out (--no-text): their glyphs come from the fonts
# installed, and tests/text_objects.cmake measures them against the editor.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TMXRENDER=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
OUT="$ROOT/tests/data/render/expected"
mkdir -p "$OUT"
cd "$ROOT/tests/data/render/editor"
for map in *.tmx; do
    name=${map%.tmx}
    "$TMXRENDER" "$map" "$OUT/$name.png" --no-text >/dev/null
    if grep -q "<animation" "$map"; then
        "$TMXRENDER" "$map" "$OUT/$name-1730ms.png" --advance-animations 1730 --no-text >/dev/null
    fi
done
