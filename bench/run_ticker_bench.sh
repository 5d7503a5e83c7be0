#!/usr/bin/env bash
# Runs ticker_window_bench on a fresh Xvfb display (1920x1080x24) and stops
# the server afterwards.
#
# Usage: bench/run_ticker_bench.sh [BUILD_DIR] [--compositor] [bench options...]
#
# --compositor: the string in its three looks, one after the other on the
# same display: opaque and shaped (cut to its letters) with no compositing
# manager, then keyed under xcompmgr, started on the display for it. Each
# pass prints its own figures; the three are set side by side at the end
# (worst interval, program and X server CPU per frame, beside Chromium's
# when it is measured). Bench options go to every pass (--opaque is the
# script's then).
set -euo pipefail
build=build-bench
if [ $# -gt 0 ] && [[ "$1" != --* ]]; then
    build="$1"
    shift
fi
compositor=0
for option in "$@"; do [ "$option" != --compositor ] || compositor=1; done
options=()
for option in "$@"; do
    case "$option" in
    --compositor) ;;
    --opaque) [ "$compositor" = 1 ] || options+=("$option") ;;
    *) options+=("$option") ;;
    esac
done
bench="$build/bin/ticker_window_bench"
[ -x "$bench" ] || { echo "$bench not built (make bench)" >&2; exit 2; }

display=:$(( (RANDOM % 400) + 100 ))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$(( ${display#:} + 1 )); done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
server=$!
manager=""
figures=$(mktemp -d)
cleanup() {
    [ -z "$manager" ] || kill "$manager" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$figures"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

run() {
    DISPLAY="$display" QT_QPA_PLATFORM=xcb "$bench" --xserver-pid "$server" "$@"
}

if [ "$compositor" = 0 ]; then
    run ${options[@]+"${options[@]}"}
    exit
fi

# Each pass's figures as they come, its summary line kept for the table.
pass() {
    echo "==== $1"
    shift
    run "$@" | tee "$figures/pass"
    grep '^summary ' "$figures/pass" >>"$figures/summaries"
}
pass "opaque, no compositing manager" --opaque ${options[@]+"${options[@]}"}
pass "shaped, no compositing manager" ${options[@]+"${options[@]}"}
xcompmgr -d "$display" &
manager=$!
# The manager has the display once it owns the compositing selection, as the program asks it.
DISPLAY="$display" /usr/bin/python3 - <<'PY' || { echo "xcompmgr did not take the display" >&2; exit 1; }
import sys, time
from Xlib import display
screen = display.Display()
selection = screen.intern_atom("_NET_WM_CM_S0")
deadline = time.monotonic() + 20
while getattr(screen.get_selection_owner(selection), "id", 0) == 0:
    if time.monotonic() > deadline:
        sys.exit(1)
    time.sleep(0.1)
PY
pass "keyed, under xcompmgr" ${options[@]+"${options[@]}"}

awk '
function field(name,   i, kv) {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == name) return kv[2] }
    return ""
}
function shown(v) { return v < 0 ? "-" : v }
BEGIN {
    print ""
    print "The string in its three looks on one display (X server: Xvfb; under xcompmgr the compositing is the X server'"'"'s too)"
    printf "%-8s %-7s %9s %11s %11s   %-9s %9s %11s %11s\n", "look", "frames", "worst ms", "program us", "X server us", "chromium", "worst ms", "program us", "X server us"
}
{
    look = field("mode")
    server[look] = field("server_us")
    printf "%-8s %-7s %9s %11s %11s   %-9s %9s %11s %11s\n", look, field("frames"), field("worst_ms"), field("program_us"), server[look], "", shown(field("chromium_worst_ms")), shown(field("chromium_program_us")), shown(field("chromium_server_us"))
}
END {
    if (server["opaque"] > 0 && server["shaped"] != "")
        printf "X server per frame, shaped / opaque: %.2f (goal at most 3)\n", server["shaped"] / server["opaque"]
}' "$figures/summaries"
