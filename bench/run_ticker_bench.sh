#!/usr/bin/env bash
# Runs ticker_window_bench on a fresh Xvfb display (1920x1080x24) and stops
# the server afterwards. Usage: bench/run_ticker_bench.sh [BUILD_DIR] [bench options...]
set -euo pipefail
build="${1:-build-bench}"
shift || true
bench="$build/bin/ticker_window_bench"
[ -x "$bench" ] || { echo "$bench not built (make bench)" >&2; exit 2; }

display=:$(( (RANDOM % 400) + 100 ))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$(( ${display#:} + 1 )); done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY="$display" QT_QPA_PLATFORM=xcb "$bench" --xserver-pid "$server" "$@"
