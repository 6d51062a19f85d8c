#!/usr/bin/env bash
# run_jalv_console.sh STATE_DIR URI [COMMAND...]
# Runs jalv's console front end on the plug-in with the saved state in STATE_DIR (a folder with
# state.ttl, as hosts save it), sends it the commands given (one a line, a pause after each) and
# prints everything jalv printed: the control values it shows at start, after loading the state,
# and its answers. jalv gets a JACK server of its own (dummy driver, not real-time, a name no one
# else uses). LV2_PATH must name the bundle's folder. Exit status 2 when a tool is missing.
set -uo pipefail
state="$1"
uri="$2"
shift 2

for tool in jackd jack_wait jalv timeout stdbuf; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup.sh installs jalv and jackd2)"; exit 2; }
done

export JACK_DEFAULT_SERVER="vexo-jalv-$$"
export JACK_NO_START_SERVER=1
export JACK_NO_AUDIO_RESERVATION=1

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
trap 'kill "$jack" 2>/dev/null; wait "$jack" 2>/dev/null' EXIT

if ! jack_wait -w -t 10 >/dev/null 2>&1; then
    echo "the JACK server did not start"
    exit 1
fi

# No display: the console front end needs none, and the DSP must not either.
{
    sleep 2
    for c in "$@"; do
        echo "$c"
        sleep 0.5
    done
    sleep 0.5
} | env -u DISPLAY timeout -s INT 20 stdbuf -oL jalv -l "$state" "$uri" 2>&1
exit 0
