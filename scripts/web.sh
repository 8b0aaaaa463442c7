#!/bin/sh
# Builds the base for the web and writes build-web/ (or WEB_BUILD_DIR): the
# pages demo.html, showcase.html and viewer.html, each with its .js, .wasm
# and .data. Serve the folder with any static server and open a page:
#
#   scripts/web.sh
#   python3 -m http.server -d build-web 8000     # http://localhost:8000/demo.html
#
# Installs Debian's emscripten, chromium, libstb-dev and unicode-data when missing (as
# root or through sudo). TinyXML, zlib, zstd, simdjson, RE2, FreeType and
# HarfBuzz are built for
# the web from Debian's source packages of the machine's own suites (apt-get
# source, through a private copy of the apt sources with deb-src lines: the
# machine's apt set-up is not changed), once: build-web/deps/ keeps them for
# later runs.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="${WEB_BUILD_DIR:-$ROOT/build-web}"
DEPS="$OUT/deps"
PREFIX="$DEPS/prefix"
JOBS=2

# --- tools ----------------------------------------------------------------------

install_missing() {
    missing=""
    for pkg in emscripten chromium libstb-dev unicode-data; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $pkg"
        fi
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    echo "web.sh: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -qq --no-install-recommends $missing
}

# Debian's emcc runs on Debian's Python, and its node modules are found
# through NODE_PATH when another node comes first on PATH.
use_emscripten() {
    PATH="/usr/bin:$PATH"
    NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
    export PATH NODE_PATH
}

# --- dependencies from Debian's source packages ------------------------------

# Fetches the source package $1 into $DEPS/src/$1 (unpacked, Debian's
# patches applied). apt reads a private list of sources: the machine's own
# entries with deb-src in place of deb, and keeps its indexes in $DEPS/apt.
fetch_source() {
    [ -d "$DEPS/src/$1" ] && return 0
    apt_dir="$DEPS/apt"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
    fi
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    done
    set -- "$1" -o "Dir::Etc::SourceList=$apt_dir/sources.list" \
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" \
        -o "Debug::NoLocking=1"
    pkg=$1
    shift
    if [ ! -f "$apt_dir/updated" ]; then
        apt-get "$@" update -qq
        : >"$apt_dir/updated"
    fi
    # The newest version first; when a mirror lacks its files (some keep no
    # sources for the security suite), the version of each suite in turn.
    suites=$(sed -n 's/^Suites://p; s/^deb-src [^ ]* \([^ ]*\).*/\1/p' \
        "$apt_dir/sources.list" "$apt_dir"/sources.list.d/* 2>/dev/null | tr ' ' '\n' | sort -u)
    for wanted in "$pkg" $(for s in $suites; do echo "$pkg/$s"; done); do
        rm -rf "$DEPS/src/$pkg.tmp"
        mkdir -p "$DEPS/src/$pkg.tmp"
        if (cd "$DEPS/src/$pkg.tmp" && apt-get "$@" source -qq "$wanted" >/dev/null 2>&1); then
            break
        fi
    done
    # The unpacked tree is the one folder apt-get source made.
    tree=$(find "$DEPS/src/$pkg.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$tree" ]; then
        echo "web.sh: cannot fetch the source package $pkg" >&2
        exit 1
    fi
    mv "$tree" "$DEPS/src/$pkg"
    rm -rf "$DEPS/src/$pkg.tmp"
}

# Compiles the C or C++ files given after the library name $1 with emcc and
# archives them as $PREFIX/lib/lib$1.a. CFLAGS_WEB holds the flags.
archive() {
    name=$1
    shift
    objects="$DEPS/obj/$name"
    rm -rf "$objects"
    mkdir -p "$objects" "$PREFIX/lib"
    # Two compilers at a time, as the machine has two cores.
    printf '%s\n' "$@" | xargs -P "$JOBS" -I{} sh -c \
        'f="{}"; o="$0/$(echo "$f" | tr / _).o"; case "$f" in *.cpp|*.cc) c=em++ ;; *) c=emcc ;; esac; exec $c $1 -c "$f" -o "$o"' \
        "$objects" "$CFLAGS_WEB"
    rm -f "$PREFIX/lib/lib$name.a"
    emar rcs "$PREFIX/lib/lib$name.a" "$objects"/*.o
}

built() { [ -f "$PREFIX/.built-$1" ]; }
mark_built() { : >"$PREFIX/.built-$1"; }

build_zlib() {
    built zlib && return 0
    fetch_source zlib
    src="$DEPS/src/zlib"
    CFLAGS_WEB="-O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H"
    archive z "$src"/adler32.c "$src"/compress.c "$src"/crc32.c "$src"/deflate.c \
        "$src"/gzclose.c "$src"/gzlib.c "$src"/gzread.c "$src"/gzwrite.c "$src"/infback.c \
        "$src"/inffast.c "$src"/inflate.c "$src"/inftrees.c "$src"/trees.c "$src"/uncompr.c \
        "$src"/zutil.c
    mkdir -p "$PREFIX/include"
    cp "$src"/zlib.h "$src"/zconf.h "$PREFIX/include/"
    mark_built zlib
}

build_zstd() {
    built zstd && return 0
    fetch_source libzstd
    src="$DEPS/src/libzstd/lib"
    # Only decoding is needed (map layers); no threads, no assembly.
    CFLAGS_WEB="-O2 -DZSTD_DISABLE_ASM -DZSTD_LEGACY_SUPPORT=0"
    # shellcheck disable=SC2046
    archive zstd $(find "$src/common" "$src/decompress" -name '*.c' | sort)
    cp "$src"/zstd.h "$src"/zstd_errors.h "$src"/zdict.h "$PREFIX/include/"
    mark_built zstd
}

build_tinyxml() {
    built tinyxml && return 0
    fetch_source tinyxml
    src="$DEPS/src/tinyxml"
    # Debian's tinyxml.h defines TIXML_USE_STL itself, as the desktop build has it.
    CFLAGS_WEB="-O2 -DTIXML_USE_STL"
    archive tinyxml "$src"/tinyxml.cpp "$src"/tinystr.cpp "$src"/tinyxmlerror.cpp \
        "$src"/tinyxmlparser.cpp
    cp "$src"/tinyxml.h "$src"/tinystr.h "$PREFIX/include/"
    mark_built tinyxml
}

build_simdjson() {
    built simdjson && return 0
    fetch_source simdjson
    src="$DEPS/src/simdjson/singleheader"
    # One portable kernel (WebAssembly has none of simdjson's instruction
    # sets) and no threads.
    CFLAGS_WEB="-O2 -std=c++17 -DSIMDJSON_THREADS_ENABLED=0 -Wno-#pragma-messages"
    archive simdjson "$src"/simdjson.cpp
    cp "$src"/simdjson.h "$PREFIX/include/"
    mark_built simdjson
}

# RE2 matches a world's patterns in linear time; this version needs no
# other library. Its own threads are not used by the maps. Debian's source
# leaves out RE2's Unicode and Perl class tables: they are made from the
# Unicode data files (unicode-data) by RE2's own scripts, as Debian's
# build makes them. (Its mark is "re2-tables": an RE2 built without the
# tables is built again.)
build_re2() {
    built re2-tables && return 0
    fetch_source re2
    src="$DEPS/src/re2"
    [ -f "$src/re2/perl_groups.cc" ] || perl "$src/re2/make_perl_groups.pl" >"$src/re2/perl_groups.cc"
    for table in casefold groups; do
        [ -f "$src/re2/unicode_$table.cc" ] ||
            (cd "$src/re2" && /usr/bin/python3 "make_unicode_$table.py" >"unicode_$table.cc")
    done
    CFLAGS_WEB="-O2 -std=c++17 -I$src"
    # shellcheck disable=SC2046
    archive re2 $(find "$src/re2" "$src/util" -maxdepth 1 -name '*.cc' \
        ! -name '*_test.cc' ! -name '*_benchmark.cc' ! -name 'test*.cc' ! -name 'benchmark.cc' \
        ! -name 'fuzz.cc' ! -name 'pcre.cc' | sort)
    mkdir -p "$PREFIX/include/re2"
    cp "$src"/re2/*.h "$PREFIX/include/re2/"
    mark_built re2-tables
}

# FreeType with the modules TrueType and OpenType faces need (no bitmap
# fonts, no PNG, no Brotli; WOFF through the zlib above), listed in a
# module header of its own.
build_freetype() {
    built freetype && return 0
    fetch_source freetype
    src="$DEPS/src/freetype"
    printf '%s\n' "FT_USE_MODULE(FT_Module_Class, autofit_module_class)" \
        "FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)" \
        "FT_USE_MODULE(FT_Driver_ClassRec, cff_driver_class)" \
        "FT_USE_MODULE(FT_Module_Class, psaux_module_class)" \
        "FT_USE_MODULE(FT_Module_Class, psnames_module_class)" \
        "FT_USE_MODULE(FT_Module_Class, pshinter_module_class)" \
        "FT_USE_MODULE(FT_Module_Class, sfnt_module_class)" \
        "FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)" >"$DEPS/ftmodule-web.h"
    CFLAGS_WEB="-O2 -DFT2_BUILD_LIBRARY -DFT_CONFIG_OPTION_SYSTEM_ZLIB -I$src/include -I$PREFIX/include -DFT_CONFIG_MODULES_H=\"$DEPS/ftmodule-web.h\""
    archive freetype "$src"/src/base/ftsystem.c "$src"/src/base/ftinit.c \
        "$src"/src/base/ftdebug.c "$src"/src/base/ftbase.c "$src"/src/base/ftbbox.c \
        "$src"/src/base/ftbitmap.c "$src"/src/base/ftglyph.c "$src"/src/base/ftsynth.c \
        "$src"/src/autofit/autofit.c "$src"/src/truetype/truetype.c "$src"/src/cff/cff.c \
        "$src"/src/psaux/psaux.c "$src"/src/psnames/psnames.c "$src"/src/pshinter/pshinter.c \
        "$src"/src/sfnt/sfnt.c "$src"/src/smooth/smooth.c "$src"/src/gzip/ftgzip.c
    mkdir -p "$PREFIX/include/freetype2"
    cp -r "$src"/include/ft2build.h "$src"/include/freetype "$PREFIX/include/freetype2/"
    mark_built freetype
}

# HarfBuzz as its one unit (harfbuzz.cc) with its own OpenType functions:
# no FreeType, GLib or ICU, no threads.
build_harfbuzz() {
    built harfbuzz && return 0
    fetch_source harfbuzz
    src="$DEPS/src/harfbuzz/src"
    CFLAGS_WEB="-O2 -std=c++17 -DHB_NO_MT -fno-exceptions"
    archive harfbuzz "$src"/harfbuzz.cc
    mkdir -p "$PREFIX/include/harfbuzz"
    cp "$src"/hb.h "$src"/hb-*.h "$PREFIX/include/harfbuzz/"
    mark_built harfbuzz
}

# stb_image is one header (the maps decode pictures with it); Debian's copy
# is the one the desktop build compiles.
build_stb() {
    built stb && return 0
    mkdir -p "$PREFIX/include/stb"
    cp /usr/include/stb/stb_image.h "$PREFIX/include/stb/"
    mark_built stb
}

build_dependencies() {
    mkdir -p "$PREFIX/include" "$PREFIX/lib"
    start=$(date +%s)
    build_zlib
    build_zstd
    build_tinyxml
    build_simdjson
    build_re2
    build_freetype
    build_harfbuzz
    build_stb
    echo "web.sh: dependencies ready in $(($(date +%s) - start)) s"
}

# --- the base and its pages ----------------------------------------------------

build_pages() {
    emcmake cmake -S "$ROOT/web" -B "$OUT/cmake" -DCMAKE_BUILD_TYPE=Release \
        -DQUIMBARA_WEB_DEPS="$PREFIX" >/dev/null
    cmake --build "$OUT/cmake" -j "$JOBS"
    for page in demo showcase viewer; do
        [ -f "$OUT/cmake/$page.js" ] || continue
        cp "$OUT/cmake/$page.js" "$OUT/cmake/$page.wasm" "$OUT/"
        [ -f "$OUT/cmake/$page.data" ] && cp "$OUT/cmake/$page.data" "$OUT/"
        cp "$ROOT/web/pages/$page.html" "$OUT/"
    done
    cp "$ROOT"/web/pages/*.css "$ROOT"/web/pages/*.js "$OUT/"
    echo "web.sh: pages written to $OUT"
}

install_missing
use_emscripten
mkdir -p "$OUT"
build_dependencies
build_pages
