#!/usr/bin/env bash
# Runs a command on a private Xvfb display and stops the server afterwards:
#   with-xvfb.sh [--screen WxHxD] COMMAND [ARGS...]
# The server picks a free display itself and reports it through -displayfd once it accepts
# connections, so there is no guessed display number and no waiting on a clock.
set -uo pipefail
screen="1024x768x24"
if [ "${1:-}" = "--screen" ]; then
    screen="$2"
    shift 2
fi
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is missing" >&2; exit 1; }

work="$(mktemp -d)"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

number=""
read -r -t 30 number <"$work/display"
if [ -z "$number" ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
