#!/usr/bin/env bash
# run_jalv_with_state.sh STATE_DIR URI UNTIL SECONDS
# Runs jalv on the plug-in with the saved state in STATE_DIR/state.ttl until its output holds the
# text UNTIL (at most SECONDS) and prints jalv's dump of the plug-in <=> UI traffic: the values
# the plug-in reports to its host.
# jalv gets a JACK server of its own (dummy driver, not realtime, a name no one else uses) and
# runs its GTK front end with the generic UI under Xvfb: the console front end forwards nothing
# from the plug-in without a UI, and its "controls" command prints 0.0 for every LV2 property.
# LV2_PATH must name the bundle's folder. Exit status 2 when a tool is missing.
set -uo pipefail
state="$1"
uri="$2"
until="$3"
seconds="$4"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in jackd jack_wait jalv.gtk3 Xvfb timeout stdbuf; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup.sh installs jalv, jackd2 and xvfb)"; exit 2; }
done

work="$(mktemp -d)"
export JACK_DEFAULT_SERVER="vexo-jalv-$$"
export JACK_NO_START_SERVER=1
export JACK_NO_AUDIO_RESERVATION=1

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
trap 'kill "$jack" 2>/dev/null; wait "$jack" 2>/dev/null; rm -rf "$work"' EXIT

if ! jack_wait -w -t 10 >/dev/null 2>&1; then
    echo "the JACK server did not start"
    exit 1
fi

# timeout passes a SIGINT on to jalv, which then closes the plug-in and flushes what it printed.
"$here/../support/with-xvfb.sh" sh -c 'echo $$ >"$0"; exec timeout -s INT "$1" stdbuf -oL jalv.gtk3 -g -d -l "$2" "$3"' \
    "$work/pid" "$seconds" "$state" "$uri" </dev/null >"$work/out" 2>&1 &
runner=$!

for ((i = 0; i < seconds * 10; ++i)); do
    if grep -qF -- "$until" "$work/out" || ! kill -0 "$runner" 2>/dev/null; then
        break
    fi
    sleep 0.1
done

[ -s "$work/pid" ] && kill -INT "$(cat "$work/pid")" 2>/dev/null
wait "$runner"
cat "$work/out"
exit 0
