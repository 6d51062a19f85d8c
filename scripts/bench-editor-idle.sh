#!/usr/bin/env bash
# What an open editor costs while nobody touches it: starts the built Standalone on a private
# Xvfb display (no audio device, no update check, a private HOME), waits for its window, lets it
# sit and reports the process's CPU use (utime+stime over the interval, as % of one core) and how
# often its threads wake (voluntary context switches per second, in all and per thread).
#   scripts/bench-editor-idle.sh [SECONDS]      (30 by default; VEXO_BUILD_DIR picks another tree)
# Build the Standalone first: VEXO_BUILD_TARGETS=Vexo1_Standalone scripts/build.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXO_BUILD_DIR:-$root/build}"
seconds="${1:-30}"

app="$(sed -n 's/^VEXO_STANDALONE=//p' "$build/bundles.env" 2>/dev/null || true)"
if [ -z "$app" ] || [ ! -x "$app" ]; then
    echo "bench-editor-idle: no Standalone in $build (VEXO_BUILD_TARGETS=Vexo1_Standalone scripts/build.sh)" >&2
    exit 1
fi

# Run the rest on a display of our own.
if [ -z "${VEXO_IDLE_ON_XVFB:-}" ]; then
    VEXO_IDLE_ON_XVFB=1 exec "$root/tests/support/with-xvfb.sh" "$0" "$@"
fi

home="$(mktemp -d)"
app_pid=""
cleanup()
{
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

HOME="$home" VEXO_UPDATE_CHECK=off "$app" >/dev/null 2>&1 &
app_pid=$!

# Wait for the window to be mapped (bounded: 60 × 0.5 s), then let start-up work finish.
shown=""
for _ in $(seq 1 60); do
    id="$(xwininfo -root -tree 2>/dev/null | awk '/"Vexo1"/ { print $1; exit }')"
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
        shown=1
        break
    fi
    sleep 0.5
done
[ -n "$shown" ] || { echo "bench-editor-idle: no Vexo1 window appeared" >&2; exit 1; }
sleep 3
kill -0 "$app_pid" 2>/dev/null || { echo "bench-editor-idle: the Standalone exited" >&2; exit 1; }

# utime+stime of the whole process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$app_pid/stat"; }

# One line per thread: id, voluntary context switches, name.
thread_switches()
{
    local task
    for task in /proc/"$app_pid"/task/*; do
        printf '%s %s %s\n' "${task##*/}" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)" \
            "$(cat "$task/comm" 2>/dev/null || echo '?')"
    done
}

ticks_per_second="$(getconf CLK_TCK)"
before_ticks="$(cpu_ticks)"
before_switches="$(thread_switches)"
start_ns="$(date +%s%N)"
sleep "$seconds"
after_ticks="$(cpu_ticks)"
after_switches="$(thread_switches)"
end_ns="$(date +%s%N)"

awk -v ticks="$((after_ticks - before_ticks))" -v hz="$ticks_per_second" -v ns="$((end_ns - start_ns))" \
    'BEGIN { s = ns / 1e9; printf "idle for %.1f s: CPU %.3f %% of one core (%d ticks of 1/%d s)\n", s, 100 * ticks / hz / s, ticks, hz }'

# Threads present at both ends; a thread that came or went in between is listed as such.
awk -v ns="$((end_ns - start_ns))" '
    FNR == NR { before[$1] = $2; next }
    {
        id = $1; name = $3
        for (i = 4; i <= NF; ++i) name = name " " $i
        if (id in before) { delta = $2 - before[id]; total += delta; printf "  %-16s %7.2f wake-ups/s\n", name, delta / (ns / 1e9) }
        else printf "  %-16s (started during the interval)\n", name
    }
    END { printf "wake-ups (voluntary context switches, all threads): %.2f /s\n", total / (ns / 1e9) }
' <(echo "$before_switches") <(echo "$after_switches")
