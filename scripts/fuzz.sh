#!/bin/sh
# Builds the libFuzzer targets (fuzz/fuzz_*.cpp, clang with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for the given number of
# seconds (default 60), starting from its seed corpus in fuzz/corpus/<target>/.
# Exits non-zero as soon as a target reports a crash, a sanitizer error, a
# leak, a timeout or a memory blow-up; the input that caused it is kept in
# <build>/findings/ and the target's log is printed.
#
#   scripts/fuzz.sh [seconds] [target...]
#
# Environment: BUILD_DIR (default build-fuzz), FUZZ_RSS_LIMIT_MB (2048),
# FUZZ_TIMEOUT (seconds per input, 10).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
[ $# -gt 0 ] && shift
RSS_LIMIT="${FUZZ_RSS_LIMIT_MB:-2048}"
TIMEOUT="${FUZZ_TIMEOUT:-10}"
FINDINGS="$BUILD/findings"

. "$ROOT/scripts/xvfb.sh"
ensure_display

cmake -S "$ROOT" -B "$BUILD" -DQUIMBARA_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

if [ $# -gt 0 ]; then
    TARGETS="$*"
else
    TARGETS=$(cd "$ROOT/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi
# shellcheck disable=SC2086
cmake --build "$BUILD" -j 2 --target $TARGETS

# Sanitizer reports end the run; library leaks of the display stack are
# suppressed (fuzz/lsan.supp), the project's own never are.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp:print_suppressions=0"

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/quimbara-fuzz.XXXXXX")
trap 'rm -rf "$SCRATCH"; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; true' EXIT INT TERM

failed=""
for target in $TARGETS; do
    name=${target#fuzz_}
    work="$SCRATCH/$name"
    # libFuzzer adds to and prunes the first corpus directory it is given, so
    # it works on a copy and the committed seeds stay as they are.
    mkdir -p "$work/corpus" "$work/run"
    # The font seeds are made from the system's DejaVu at run time.
    [ "$name" = FontFile ] && /usr/bin/python3 "$ROOT/scripts/make_fuzz_corpus.py" FontFile
    if [ -d "$ROOT/fuzz/corpus/$name" ]; then
        cp "$ROOT/fuzz/corpus/$name/"* "$work/corpus/" 2>/dev/null || true
    fi
    # fuzz/<name>.options holds a target's own libFuzzer flags, if any.
    options=""
    [ -f "$ROOT/fuzz/$name.options" ] && options=$(cat "$ROOT/fuzz/$name.options")
    echo "fuzz: $target for ${SECONDS_EACH}s"
    # The readers resolve their files relative to the working directory.
    # shellcheck disable=SC2086
    if (cd "$work/run" && "$BUILD/$target" "$work/corpus" $options \
            -max_total_time="$SECONDS_EACH" -rss_limit_mb="$RSS_LIMIT" \
            -timeout="$TIMEOUT" -print_final_stats=1 \
            -artifact_prefix="$work/" >"$work/log" 2>&1); then
        execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log")
        echo "fuzz: $target ok, $execs executions ($rate/s)"
    else
        tail -n 60 "$work/log"
        mkdir -p "$FINDINGS"
        for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
            [ -e "$artifact" ] && cp "$artifact" "$FINDINGS/$name-$(basename "$artifact")"
        done
        echo "fuzz: $target FAILED (inputs kept in $FINDINGS)"
        failed="$failed $target"
    fi
done

if [ -n "$failed" ]; then
    echo "fuzz: findings in:$failed"
    exit 1
fi
echo "fuzz: every target ran clean"
