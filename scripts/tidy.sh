#!/bin/sh
# Runs clang-tidy (configuration in .clang-tidy) on every source file under
# source/, with the compile commands of a build directory (BUILD_DIR, default
# build/, configured here when it has none). Any finding fails the run.
#   scripts/tidy.sh          report
#   scripts/tidy.sh --fix    also apply the fixes clang-tidy knows
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build}"
JOBS=$(nproc 2>/dev/null || echo 2)
FIX=""
[ "${1:-}" = "--fix" ] && FIX="--fix"

if [ ! -f "$BUILD/compile_commands.json" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBARA_DEVELOPMENT=ON >/dev/null
fi

# Fixes touch shared headers, so they are applied one file at a time.
[ -n "$FIX" ] && JOBS=1

find "$ROOT/source" -name '*.cpp' | sort |
    xargs -P "$JOBS" -n 1 clang-tidy -p "$BUILD" --quiet $FIX \
        "--header-filter=^$ROOT/(include|source)/"
echo "clang-tidy: no findings"
