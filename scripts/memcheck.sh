#!/bin/sh
# Runs the demo under valgrind's memcheck on a private Xvfb for a few seconds
# of scripted play (arrow keys right and left, then Escape) and reports the
# memory errors and definite leaks that involve the project's own code.
# Known noise of the display stack (Mesa, X11, SDL, the dynamic loader) is
# suppressed by scripts/valgrind.supp, whose entries name library frames only.
# Exits non-zero on an error or a definite leak with a frame of the project's
# code in its stack, or when the demo does not run to its end.
#
# Environment: BUILD_DIR (default build-memcheck), the normal optimised build
# with debug information.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build-memcheck}"
# The demo reads its sheet from "../../../bin/", so it runs three levels
# below the project root.
RUN_DIR="$ROOT/build-memcheck/run/demo"
OUT="$BUILD/memcheck"

"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBARA_DEVELOPMENT=ON >/dev/null
cmake --build "$BUILD" -j 2 --target quimbara

# A private display, so that no other window takes the keys.
unset DISPLAY
. "$ROOT/scripts/xvfb.sh"
ensure_display

mkdir -p "$RUN_DIR" "$OUT"
rm -f "$OUT/memcheck.xml"
echo "memcheck: starting the demo under valgrind (display $DISPLAY)"
(cd "$RUN_DIR" && exec valgrind --tool=memcheck --leak-check=full \
    --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --keep-debuginfo=yes --num-callers=40 \
    --suppressions="$ROOT/scripts/valgrind.supp" \
    --xml=yes --xml-file="$OUT/memcheck.xml" --log-file="$OUT/valgrind.log" \
    "$BUILD/quimbara" >"$OUT/demo.out" 2>&1) &
DEMO_PID=$!

# Under valgrind the window takes a while to appear. Keys go to the window
# under the pointer.
if ! window=$(timeout 180 xdotool search --sync --name '^Quimbara$' 2>/dev/null | head -n 1) ||
   [ -z "$window" ]; then
    echo "memcheck: the demo window never appeared" >&2
    kill "$DEMO_PID" 2>/dev/null || true
    cat "$OUT/demo.out" >&2
    exit 1
fi
xdotool mousemove --sync 200 200
sleep 2
for key in Right Right Right Right Right Left Left Left Right Left; do
    xdotool key "$key"
    sleep 0.4
done
sleep 2
xdotool key Escape

status=0
for _ in $(seq 1 120); do
    kill -0 "$DEMO_PID" 2>/dev/null || break
    sleep 1
done
if kill -0 "$DEMO_PID" 2>/dev/null; then
    echo "memcheck: the demo did not end after Escape" >&2
    kill "$DEMO_PID" 2>/dev/null || true
    exit 1
fi
wait "$DEMO_PID" || status=$?
if [ "$status" -ne 0 ]; then
    echo "memcheck: the demo exited with status $status" >&2
    cat "$OUT/demo.out" >&2
    exit 1
fi

# Errors left after the suppressions are the project's when the first frame
# below the allocator and the C library's string functions is in its sources
# (for a bad read or write, also when the block it touched was allocated
# there); the rest are listed as library noise.
/usr/bin/python3 - "$OUT/memcheck.xml" "$ROOT" <<'PY'
import sys
import xml.etree.ElementTree as ET

xml_file, root = sys.argv[1], sys.argv[2]
project_dirs = (root + "/source", root + "/include")
# Objects whose frames only pass the blame to their caller: valgrind's own
# malloc and string replacements, the C library and operator new.
pass_through = ("vgpreload_memcheck", "/libc.so", "/libstdc++.so")


def first_culprit(stack):
    for frame in [] if stack is None else stack.findall("frame"):
        if not any(name in (frame.findtext("obj") or "") for name in pass_through):
            return frame
    return None


def in_project(frame):
    return frame is not None and (frame.findtext("dir") or "").startswith(project_dirs)


def is_ours(error):
    if in_project(first_culprit(error.find("stack"))):
        return True
    kind = error.findtext("kind") or ""
    return not kind.startswith("Leak_") and any(
        in_project(first_culprit(aux)) for aux in error.findall("stack")[1:])


def describe(error):
    what = error.findtext("what") or error.findtext("xwhat/text") or ""
    lines = [f"{error.findtext('kind')}: {what}"]
    for frame in error.find("stack").findall("frame")[:25]:
        where = frame.findtext("file")
        where = f"{where}:{frame.findtext('line')}" if where else frame.findtext("obj") or "?"
        lines.append(f"    {frame.findtext('fn') or '???'} ({where})")
    return "\n".join(lines)


errors = ET.parse(xml_file).getroot().findall("error")
ours = [e for e in errors if is_ours(e)]
noise = [e for e in errors if not is_ours(e)]
for e in noise:
    print("memcheck: library only, not counted:\n" + describe(e))
for e in ours:
    print("memcheck: PROJECT CODE:\n" + describe(e))
print(f"memcheck: {len(ours)} error(s) or definite leak(s) in project code, "
      f"{len(noise)} in libraries alone (unsuppressed)")
sys.exit(1 if ours else 0)
PY
