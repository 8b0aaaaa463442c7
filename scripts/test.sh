#!/bin/sh
# Installs dependencies, configures, builds and runs every test headless,
# twice: once as shipped and once built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "sanitize" preset), where any sanitizer
# report fails the run; between the two, builds the web pages and runs
# their tests in headless Chromium (scripts/test-web.sh) and builds the
# reference documentation (scripts/docs.sh, which fails on any warning).
# Exits non-zero on any failure in any of them.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build}"
SANITIZE_BUILD="${SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
JOBS=$(nproc 2>/dev/null || echo 2)

"$ROOT/scripts/install-deps.sh"
. "$ROOT/scripts/xvfb.sh"
ensure_display

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBARA_DEVELOPMENT=ON
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

# The web pages in a real browser, on the build above's desktop programs;
# run before the sanitizer pass sets its environment.
status=0
BUILD_DIR="$BUILD" "$ROOT/scripts/test-web.sh" || status=1

# The reference documentation: any public declaration without a /// comment
# or a broken reference in the headers fails it (a few seconds).
"$ROOT/scripts/docs.sh" || status=1

# Sanitizer pass. Tests labelled no-sanitize cannot run under the sanitizers
# (their reason is written beside the label) and are left out.
cmake -S "$ROOT" --preset sanitize -B "$SANITIZE_BUILD"
cmake --build "$SANITIZE_BUILD" -j "$JOBS"
. "$ROOT/scripts/sanitize-env.sh"
sanitizer_env "$ROOT" "$SANITIZE_BUILD/sanitizer-logs"
ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j "$JOBS" -LE no-sanitize || status=1
check_sanitizer_logs || status=1
exit "$status"
