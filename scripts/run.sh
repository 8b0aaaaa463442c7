#!/bin/sh
# Installs dependencies, builds, and runs one of the project's programs in the
# foreground with its standard output on the terminal.
#
#   scripts/run.sh [demo]     the demo game Quimbara (the default)
#   scripts/run.sh showcase   the showcase game, using every part of the base
#
# The demo runs from build/run/demo/, three levels below the project root,
# so that its data prefix "../../../bin/" reaches the project's bin/. The
# showcase runs from bin/ itself: its paths start at "data/", as the TMX
# loader's tileset paths ("data/maps/...") do.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build"
JOBS=$(nproc 2>/dev/null || echo 2)

usage() {
    echo "usage: scripts/run.sh [demo|showcase]" >&2
    exit 2
}

[ $# -le 1 ] || usage
NAME="${1:-demo}"
case "$NAME" in
    demo) TARGET=quimbara RUN_DIR="$BUILD/run/demo" ;;
    showcase) TARGET=showcase RUN_DIR="$ROOT/bin" ;;
    *) usage ;;
esac

"$ROOT/scripts/install-deps.sh"

# Without a reachable X server SDL would fall back to another video driver
# (a text-mode one may take over the terminal) and fail to open the window.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "run.sh: no X display is reachable (DISPLAY='${DISPLAY:-}')." >&2
    echo "Run it from a desktop session, or headless under a virtual display:" >&2
    echo "    xvfb-run -a -s '-screen 0 1280x1024x24' scripts/run.sh $NAME" >&2
    exit 1
fi

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBARA_DEVELOPMENT=ON >/dev/null
cmake --build "$BUILD" --target "$TARGET" -j "$JOBS"

mkdir -p "$RUN_DIR"
cd "$RUN_DIR"
exec "$BUILD/$TARGET"
