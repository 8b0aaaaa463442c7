#!/bin/sh
# compare-json.sh DIR...: for every .tmx under the given folders, compares
# tmxinfo's JSON with the map editor's own export (the comparison of
# tests/tmxinfo/compare_export.py) and prints a table: map, then "same",
# "differs: " and the first differences as JSON paths, "refused by us: " and
# the reader's reason, or "refused by editor".
#
# The folders are only read. For the real-map corpus, work on a copy with its
# placeholder pictures painted first (see its README.md):
#   d=$(mktemp -d) && cp -r ../shared/real_maps "$d" &&
#   /usr/bin/python3 "$d"/real_maps/tools/placeholders.py "$d"/real_maps/[0-9]*/ &&
#   scripts/compare-json.sh "$d"/real_maps
#
# Builds tmxinfo in $BUILD_DIR (default build/) unless TMXINFO names a binary.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)

if [ "$#" -eq 0 ]; then
    echo "usage: scripts/compare-json.sh DIR..." >&2
    exit 2
fi

if [ -z "${TMXINFO:-}" ]; then
    BUILD="${BUILD_DIR:-$ROOT/build}"
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBARA_DEVELOPMENT=ON >/dev/null
    cmake --build "$BUILD" --target tmxinfo -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
    TMXINFO="$BUILD/tmxinfo"
fi

exec /usr/bin/python3 "$ROOT/tests/tmxinfo/compare_export.py" table "$TMXINFO" "$@"
