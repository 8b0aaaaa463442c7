#!/bin/sh
# The web pages' tests in a real browser: builds the desktop demo and
# tmxrender (build/, as scripts/test.sh does) and the pages (scripts/web.sh,
# build-web/), then drives headless Chromium through the DevTools protocol
# (tests/web/web_pages.py; it starts its own Xvfb for the desktop demo's
# picture). Installs what is missing first. scripts/test.sh runs it after
# the desktop's tests; it can be run on its own.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build}"
WEB="${WEB_BUILD_DIR:-$ROOT/build-web}"

"$ROOT/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' python3-websocket 2>/dev/null | grep -q "install ok installed"; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends python3-websocket
fi
"$ROOT/scripts/web.sh"

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBARA_DEVELOPMENT=ON >/dev/null
cmake --build "$BUILD" -j 2 --target quimbara tmxrender

/usr/bin/python3 "$ROOT/tests/web/web_pages.py" "$BUILD/quimbara" "$BUILD/tmxrender" "$WEB" "$ROOT"
