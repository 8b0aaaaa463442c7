#!/bin/sh
# Installs the Debian packages this project builds, tests and runs with.
# Only packages that are missing are installed; works as root or through sudo.
set -eu

PACKAGES="
build-essential cmake pkg-config doxygen
libsdl1.2-dev libsdl-image1.2-dev libtinyxml-dev
libgl-dev libgl1-mesa-dri zlib1g-dev libzstd-dev
libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libpugixml-dev
xvfb xdotool x11-utils imagemagick python3 python3-pil python3-xlib zstd
clang libclang-rt-14-dev valgrind
nlohmann-json3-dev libsimdjson-dev tiled libegl-dev
libstb-dev libsdl2-dev libre2-dev
unicode-data
libfreetype-dev libharfbuzz-dev libfontconfig-dev fontconfig fonts-dejavu-core
fonts-dejavu-extra
"

missing=""
for pkg in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "install-deps: missing packages:$missing (run as root or install sudo)" >&2
    exit 1
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
