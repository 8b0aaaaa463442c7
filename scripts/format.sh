#!/bin/sh
# Formats the C and C++ files of the project with clang-format (style in
# .clang-format).
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   change nothing; fail and list the files that
#                               are not formatted
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)

cd "$ROOT"
dirs=""
for dir in include source tests bench fuzz examples web; do
    [ -d "$dir" ] && dirs="$dirs $dir"
done
# shellcheck disable=SC2086
files=$(find $dirs -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) | sort)
[ -z "$files" ] && exit 0

if [ "${1:-}" = "--check" ]; then
    # shellcheck disable=SC2086
    clang-format --dry-run -Werror $files
else
    # shellcheck disable=SC2086
    clang-format -i $files
fi
