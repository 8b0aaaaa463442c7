#!/bin/sh
# Builds the reference documentation of the public headers (include/ and its
# folders) with Debian's doxygen, from docs/Doxyfile, into build-docs/html/
# (or DOCS_DIR/html/). Fails on any warning: a public class, function,
# member or type without a /// comment, a broken reference or command. The
# warnings are printed and kept in build-docs/warnings.log.
#
# doxygen checks the free functions of a header only when the header itself
# is documented, so every header under include/ is named in a generated
# files.dox: a new header's functions are checked without a line of its own.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="${DOCS_DIR:-$ROOT/build-docs}"

command -v doxygen >/dev/null 2>&1 || "$ROOT/scripts/install-deps.sh"
mkdir -p "$OUT"
rm -f "$OUT/warnings.log"
cd "$ROOT"
find include -name '*.h' | sort | sed 's|^include/\(.*\)$|/** \\file \1 */|' > "$OUT/files.dox"
status=0
{
    cat docs/Doxyfile
    echo "OUTPUT_DIRECTORY = \"$OUT\""
    echo "WARN_LOGFILE = \"$OUT/warnings.log\""
    echo "INPUT += \"$OUT/files.dox\""
} | doxygen - || status=1
# doxygen's own status covers the warnings; the log is checked too, so that
# a warning can never pass unseen.
if [ -s "$OUT/warnings.log" ]; then
    cat "$OUT/warnings.log" >&2
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "docs: $OUT/html/index.html"
else
    echo "docs: the reference documentation has warnings (above)" >&2
fi
exit "$status"
