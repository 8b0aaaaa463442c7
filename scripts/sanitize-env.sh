# Sourced by scripts/test.sh before it runs the tests of a sanitizer build
# (by hand, from the source directory:
#   . scripts/sanitize-env.sh && sanitizer_env . build-sanitize/sanitizer-logs
# then `ctest --test-dir build-sanitize` and check_sanitizer_logs). Sets the run-time options of
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer so that every
# finding ends the program with an error and leaves a report in <log-dir>.
#
# Mesa's DRI driver is preloaded so that it stays mapped for the whole run.
# Programs that call SDL_Quit close the X display, which unloads the driver;
# LeakSanitizer then trips over the thread-local storage of the unloaded
# library (its scan crashes) and cannot name the code of leaks made there.
# Mesa's EGL vendor library is preloaded for the same reason: SDL2 unloads
# it when a program using an EGL context quits, and what it keeps for the
# process then shows as a leak of an unknown module.

find_dri_driver() {
    multiarch=$(cc -print-multiarch 2>/dev/null || true)
    for dir in "/usr/lib/$multiarch/dri" /usr/lib64/dri /usr/lib/dri; do
        if [ -e "$dir/swrast_dri.so" ]; then
            echo "$dir/swrast_dri.so"
            return 0
        fi
    done
    return 1
}

find_egl_vendor() {
    multiarch=$(cc -print-multiarch 2>/dev/null || true)
    for dir in "/usr/lib/$multiarch" /usr/lib64 /usr/lib; do
        if [ -e "$dir/libEGL_mesa.so.0" ]; then
            echo "$dir/libEGL_mesa.so.0"
            return 0
        fi
    done
    return 1
}

# sanitizer_env <source-dir> <log-dir>: exports the options; reports go to
# <log-dir>, which is emptied first.
sanitizer_env() {
    supp="$(cd "$1" && pwd)/tests/lsan.supp"
    rm -rf "$2"
    mkdir -p "$2"
    SANITIZER_LOG_DIR=$(cd "$2" && pwd)
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:log_path=$SANITIZER_LOG_DIR/report"
    export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$SANITIZER_LOG_DIR/report"
    if driver=$(find_dri_driver); then
        export LD_PRELOAD="$driver${LD_PRELOAD:+ $LD_PRELOAD}"
    else
        echo "sanitize: no swrast_dri.so found; programs that call SDL_Quit may fail leak checks" >&2
    fi
    if egl=$(find_egl_vendor); then
        export LD_PRELOAD="$egl $LD_PRELOAD"
    fi
}

# check_sanitizer_logs: prints every report written under the log directory
# and fails when there is one, even if the program that wrote it exited 0 or
# ran inside a test that does not look at exit statuses.
check_sanitizer_logs() {
    reports=$(find "$SANITIZER_LOG_DIR" -type f 2>/dev/null)
    [ -z "$reports" ] && return 0
    for report in $reports; do
        echo "==== $report"
        cat "$report"
    done
    echo "sanitize: $(echo "$reports" | wc -l) sanitizer report(s)" >&2
    return 1
}
