#!/bin/sh
# Makes docs/demo.png and docs/showcase.png, the README's pictures of the
# running demo and showcase, from the current build (BUILD_DIR, default
# build/; build both first, for example with scripts/test.sh). Runs the demo
# on a private Xvfb so that nothing else is on the screen, walks the dog a
# little to the right with the arrow key held down, and captures the window.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build}"
PROGRAM="$BUILD/quimbara"
OUT="$ROOT/docs/demo.png"

if [ ! -x "$PROGRAM" ]; then
    echo "screenshots.sh: $PROGRAM not found; build the demo first" >&2
    exit 1
fi

WORK=$(mktemp -d)
XVFB_PID=""
DEMO_PID=""
cleanup() {
    [ -n "$DEMO_PID" ] && kill "$DEMO_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# A private display on a number Xvfb picks and writes to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$WORK/display" \
    >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
done
DISPLAY=":$(cat "$WORK/display")"
export DISPLAY

# The demo reads "../../../bin/data/img/char9.png": run it three levels below
# a directory whose bin/ is the project's.
mkdir -p "$WORK/project/build/run/demo"
ln -s "$ROOT/bin" "$WORK/project/bin"
(cd "$WORK/project/build/run/demo" && exec "$PROGRAM") >"$WORK/demo.log" 2>&1 &
DEMO_PID=$!

WINDOW=$(timeout 15 xdotool search --sync --name '^Quimbara$' | head -n 1)
sleep 1
# Keys go to the window under the pointer. Holding Right steps once, then,
# after 500 ms, every 30 ms (the demo's key repeat).
xdotool mousemove --sync 512 384
xdotool keydown Right
sleep 2
xdotool keyup Right
sleep 0.2

mkdir -p "$(dirname "$OUT")"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT"
xdotool key Escape
wait "$DEMO_PID" || true
DEMO_PID=""
echo "wrote $OUT"

# The showcase's end-to-end run (its own Xvfb) checks the window and saves it
# as it looked while a slime touched the player.
if [ ! -x "$BUILD/showcase" ]; then
    echo "screenshots.sh: $BUILD/showcase not found; build the showcase first" >&2
    exit 1
fi
/usr/bin/python3 "$ROOT/tests/e2e/showcase_e2e.py" "$BUILD/showcase" "$ROOT" \
    --save-shot "$ROOT/docs/showcase.png" >/dev/null
echo "wrote $ROOT/docs/showcase.png"
