#!/bin/sh
# Installs dependencies, builds the benchmark programs in Release in their own
# build directory, runs them (on a private Xvfb when no display is reachable:
# the drawing and image cases need an OpenGL context) and prints their tables.
# The build output and the benchmark's progress lines go to <build>/bench.log.
# Extra arguments go to the programs, e.g. --benchmark_filter=tmx or
# --benchmark_repetitions=9.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build-release}"
JOBS=$(nproc 2>/dev/null || echo 2)

"$ROOT/scripts/install-deps.sh"
. "$ROOT/scripts/xvfb.sh"
ensure_display

mkdir -p "$BUILD"
LOG="$BUILD/bench.log"
: >"$LOG"
fail() {
    tail -n 40 "$LOG" >&2
    echo "bench: $1 failed; the whole log is $LOG" >&2
    exit 1
}

echo "bench: building in $BUILD (Release)" >&2
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQUIMBARA_DEVELOPMENT=ON -DQUIMBARA_BUILD_TESTS=OFF \
    >>"$LOG" 2>&1 || fail "configuring"
cmake --build "$BUILD" --target quimbara_bench quimbara_bench_sdl2 tmxrender tmxrender-sdl2 \
    -j "$JOBS" >>"$LOG" 2>&1 || fail "building"

# Generated inputs go to the build tree, made afresh on every run.
echo "bench: running (a few minutes; progress in $LOG)" >&2
rm -rf "$BUILD/bench-data"
mkdir -p "$BUILD/bench-data"
"$BUILD/quimbara_bench" --workdir="$BUILD/bench-data" "$@" 2>>"$LOG" || fail "the benchmark run"

# The SDL2 cases, in a process of their own (SDL2 and SDL 1.2 cannot share
# one), on SDL2's software renderer; their level is made by
# scripts/make_bench_fixtures.py into the same work directory.
echo "bench: SDL2's cases" >&2
"$BUILD/quimbara_bench_sdl2" --workdir="$BUILD/bench-data" "$@" 2>>"$LOG" ||
    fail "the SDL2 benchmark run"

# tmxrender's cpu, gl3 and sdl2 backends against its gl1 one, whole runs on the
# showcase level (a process each, since SDL2 and SDL 1.2 cannot share one).
echo "bench: tmxrender's backends" >&2
/usr/bin/python3 "$ROOT/bench/tmxrender_backends.py" "$BUILD/tmxrender" \
    "$ROOT/bin/data/maps/showcase.tmx" || fail "timing tmxrender's backends"
