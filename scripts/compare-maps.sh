#!/bin/sh
# Draws every map under the given folders with the editor's renderer
# (tmxrasterizer, from Debian's `tiled`) and with ours (tmxrender), and prints
# per map the share of pixels that differ and the pictures' sizes, then a
# summary.
#
#   scripts/compare-maps.sh [--advance-animations MS] [--no-smoothing]
#                           [--tmxrender PROGRAM] [--keep] DIR...
#
# --advance-animations MS  passed to both renderers
# --no-smoothing           passed to the editor's renderer: scaled, rotated or
#                          half-pixel-placed tile objects are then drawn with
#                          nearest pixels, as the base's textures are
# --tmxrender PROGRAM      our renderer (default $TMXRENDER, else build/tmxrender)
# --keep                   keep the scratch folder (pictures, diffs, logs) and
#                          print where it is
#
# The folders are copied to a scratch folder first, so they are never
# written to. In the copy, each map is replaced for both renderers by
# scripts/visible_copy.py: the same map without shape and text objects
# (game data, which a game does not draw) and without its background colour
# (which the editor's renderer leaves out), written beside the map so its
# paths still resolve. Both renderers run in an empty working directory, so
# every file a map names is found beside it.
#
# The editor's renderer (tiled 1.8.2) leaves out tile objects made from a
# template, or draws them as plain rectangles; so for a map that uses
# templates, the editor gets its own export of the copy with the templates
# detached (`tiled --export-map tmx --detach-templates`), while tmxrender
# reads the copy with its templates. The verdict says so.
#
# Pixels are compared by scripts/compare_pictures.py: a pixel differs when a
# channel, colours premultiplied by alpha, differs by more than 2 of 255
# (fully transparent pixels are equal whatever their colour). A map is
# "same" when at most 0.5 % of its pixels differ.
#
# Exit status: 0 when the table was printed (whatever it says), 2 on a usage
# error or a missing tool.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOLERANCE=2
LIMIT_PERCENT=0.5

usage() {
    sed -n 's/^#   //p' "$0" >&2
    exit 2
}

tmxrender="${TMXRENDER:-$ROOT/build/tmxrender}"
advance=""
smoothing=""
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --advance-animations) [ $# -ge 2 ] || usage; advance="$2"; shift 2 ;;
        --no-smoothing) smoothing="--no-smoothing"; shift ;;
        --tmxrender) [ $# -ge 2 ] || usage; tmxrender="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || usage

need() {
    if [ ! -e "$1" ] && ! command -v "$1" >/dev/null 2>&1; then
        echo "compare-maps: $1 not found ($2)" >&2
        exit 2
    fi
}
need "$tmxrender" "build it, or give --tmxrender or TMXRENDER"
need tmxrasterizer "install Debian's tiled package"
need /usr/bin/python3 "install Debian's python3 and python3-pil"
tmxrender=$(cd "$(dirname "$tmxrender")" && pwd)/$(basename "$tmxrender")

scratch=$(mktemp -d)
if [ "$keep" -eq 0 ]; then trap 'rm -rf "$scratch"' EXIT; fi
mkdir -p "$scratch/maps" "$scratch/run" "$scratch/out"

# Each folder is copied under a numbered name, so two folders of the same
# name do not meet.
index=0
for dir in "$@"; do
    if [ ! -d "$dir" ]; then
        echo "compare-maps: $dir is not a folder" >&2
        exit 2
    fi
    index=$((index + 1))
    cp -r "$dir" "$scratch/maps/$index-$(basename "$(cd "$dir" && pwd)")"
done

animations() {
    if [ -n "$advance" ]; then echo "--advance-animations $advance"; fi
}

# editor_map COPY: the map the editor renders (see above), on standard output.
editor_map() {
    detached="${1%.visible.tmx}.editor.tmx"
    if grep -q 'template=' "$1" &&
        (cd "$scratch/run" && QT_QPA_PLATFORM=offscreen tiled --export-map tmx \
            --detach-templates "$1" "$detached") >/dev/null 2>&1; then
        echo "$detached"
    else
        echo "$1"
    fi
}

# render_editor MAP OUT: the editor's picture; fails when it cannot read the map.
render_editor() {
    # shellcheck disable=SC2046
    (cd "$scratch/run" &&
        QT_QPA_PLATFORM=offscreen tmxrasterizer $smoothing $(animations) "$1" "$2") \
        >"$2.log" 2>&1 && [ -s "$2" ]
}

# render_ours COPY OUT: our picture; fails, with the reason in OUT.log, when
# tmxrender refuses the map.
render_ours() {
    # shellcheck disable=SC2046
    (cd "$scratch/run" && env -u DISPLAY "$tmxrender" "$1" "$2" $(animations)) \
        >/dev/null 2>"$2.log" && [ -s "$2" ]
}

# reason LOG: tmxrender's last line, without the scratch folder's path.
reason() {
    tail -n 1 "$1" | sed "s|$scratch/maps/[0-9]*-||g"
}

# percent DIFFERING TOTAL
percent() {
    awk -v d="$1" -v t="$2" 'BEGIN { printf "%.2f", (t > 0 ? 100 * d / t : 0) }'
}

# over_limit PERCENT: true when the share is above the limit.
over_limit() {
    awk -v p="$1" -v l="$LIMIT_PERCENT" 'BEGIN { exit !(p > l) }'
}

same=0 over=0 editor_fails=0 refused=0 sizes=0 both_fail=0
row() { printf '%-72s %-11s %-11s %8s  %s\n' "$@"; }
row MAP EDITOR OURS DIFFER VERDICT
find "$scratch/maps" -name '*.tmx' | sort >"$scratch/list"
n=0
while IFS= read -r map; do
    n=$((n + 1))
    name=${map#"$scratch/maps/"}
    name=${name#*-}
    copy="${map%.tmx}.visible.tmx"
    editor="$scratch/out/$n-editor.png" ours="$scratch/out/$n-ours.png"
    /usr/bin/python3 "$ROOT/scripts/visible_copy.py" "$map" "$copy"
    editor_input=$(editor_map "$copy")
    note=""
    if [ "$editor_input" != "$copy" ]; then note=" (templates detached for the editor)"; fi
    editor_ok=1 ours_ok=1
    render_editor "$editor_input" "$editor" || editor_ok=0
    render_ours "$copy" "$ours" || ours_ok=0
    if [ "$editor_ok" -eq 0 ] && [ "$ours_ok" -eq 0 ]; then
        both_fail=$((both_fail + 1))
        row "$name" unreadable refused - "neither reads it: $(reason "$ours.log")"
        continue
    elif [ "$editor_ok" -eq 0 ]; then
        editor_fails=$((editor_fails + 1))
        row "$name" unreadable - - "the editor cannot read it"
        continue
    elif [ "$ours_ok" -eq 0 ]; then
        refused=$((refused + 1))
        row "$name" - refused - "$(reason "$ours.log")"
        continue
    fi
    # shellcheck disable=SC2046
    set -- $(/usr/bin/python3 "$ROOT/scripts/compare_pictures.py" "$editor" "$ours" \
        --tolerance "$TOLERANCE" --diff "$scratch/out/$n-diff.png")
    if [ "$1" = size-mismatch ]; then
        sizes=$((sizes + 1))
        row "$name" "$2" "$3" - "size mismatch$note"
        continue
    fi
    share=$(percent "$4" "$5")
    if over_limit "$share"; then
        over=$((over + 1))
        row "$name" "${2}x$3" "${2}x$3" "$share%" "differs$note"
    else
        same=$((same + 1))
        row "$name" "${2}x$3" "${2}x$3" "$share%" "same$note"
    fi
done <"$scratch/list"

echo
echo "maps: $n"
echo "within $LIMIT_PERCENT % of pixels: $same"
echo "over $LIMIT_PERCENT %: $over"
echo "size mismatch: $sizes"
echo "the editor cannot read: $editor_fails"
echo "we refuse: $refused"
echo "neither reads: $both_fail"
if [ "$keep" -eq 1 ]; then echo "pictures kept in $scratch/out (N-editor.png, N-ours.png, N-diff.png)"; fi
