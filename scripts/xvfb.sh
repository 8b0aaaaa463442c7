# Sourced by the scripts that need an X display. When DISPLAY does not name a
# reachable server, starts a private Xvfb (stopped when the script exits) and
# exports its DISPLAY. -noreset keeps the server alive between clients.
# -displayfd lets the server take a free display number itself and write it
# out once it accepts clients, so that scripts started together never end up
# drawing on one display.
ensure_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        return 0
    fi
    XVFB_NUMBER=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp \
        3>"$XVFB_NUMBER" >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill $XVFB_PID 2>/dev/null' EXIT INT TERM
    for _ in $(seq 1 100); do
        n=$(cat "$XVFB_NUMBER")
        if [ -n "$n" ]; then
            rm -f "$XVFB_NUMBER"
            export DISPLAY=":$n"
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$XVFB_NUMBER"
    kill "$XVFB_PID" 2>/dev/null
    echo "no X display could be started" >&2
    return 1
}
