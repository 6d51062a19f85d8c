#!/usr/bin/env bash
# run_jalv_console.sh STATE_DIR URI [COMMAND...]
# Runs jalv's console front end on the plug-in with the saved state in STATE_DIR (a folder with
# state.ttl, as hosts save it), sends it the commands given, one at each of its prompts, and
# prints everything jalv printed: the control values it shows at start, after loading the state,
# and its answers. After the last answer's prompt jalv's input ends and it exits. jalv gets a JACK
# server of its own (dummy driver, not real-time, a name no one else uses) and a client name of its
# own (JACK names a client's socket by its name alone, whatever the server). LV2_PATH must name the
# bundle's folder. Exit status 2 when a tool is missing, 1 when jalv ended before a prompt.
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

# No display: the console front end needs none, and the DSP must not either. Its output is
# unbuffered so that the prompt, which ends no line, arrives as soon as jalv waits for a command.
# The time-out only ends a jalv that hangs.
work=$(mktemp -d)
trap 'kill "$jack" 2>/dev/null; wait "$jack" 2>/dev/null; rm -rf "$work"' EXIT

# Copies jalv's output through until its prompt ("> " at the start of a line); false if jalv
# ended first.
copy_to_prompt() {
    local c previous=$'\n' before=$'\n'
    while IFS= read -r -d '' -n 1 c <&"$from_jalv"; do
        printf '%s' "$c"
        if [ "$before" = $'\n' ] && [ "$previous" = ">" ] && [ "$c" = " " ]; then
            return 0
        fi
        before=$previous
        previous=$c
    done
    return 1
}

# One run of jalv with the commands; status 0 when every prompt came, 1 when jalv ended first.
session() {
    rm -f "$work/in" "$work/out"
    mkfifo "$work/in" "$work/out"
    env -u DISPLAY timeout -s INT 60 stdbuf -o0 jalv -n "vexo1-console-$$" -l "$state" "$uri" <"$work/in" >"$work/out" 2>&1 &
    local jalv=$! status=0
    exec {to_jalv}>"$work/in" {from_jalv}<"$work/out"

    for c in "$@"; do
        copy_to_prompt || { status=1; break; }
        echo "$c" >&"$to_jalv"
    done
    if [ "$status" -eq 0 ]; then
        copy_to_prompt || status=1
    fi

    # End of input: jalv says it is exiting and stops.
    exec {to_jalv}>&-
    cat <&"$from_jalv"
    exec {from_jalv}<&-
    wait "$jalv" 2>/dev/null
    return "$status"
}

# A busy server can turn a client away while it opens; jalv says so before its first prompt,
# and is started again (three times at most).
for attempt in 1 2 3; do
    session "$@" >"$work/session.log"
    status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Failed to connect to audio system" "$work/session.log"; then
        break
    fi
done
cat "$work/session.log"
[ "$status" -eq 0 ] || echo "jalv ended before its prompt"
exit "$status"
