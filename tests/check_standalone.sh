#!/usr/bin/env bash
# Starts the Standalone under a private Xvfb display with no audio device, waits for its
# window and saves a screenshot under the build tree.
set -uo pipefail
app="$1"
outdir="$2"
mkdir -p "$outdir"
for tool in Xvfb xwininfo xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
home="$(mktemp -d)"
cleanup() { kill "$app_pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
sleep 1

HOME="$home" DISPLAY="$display" "$app" >/dev/null 2>&1 &
app_pid=$!

for _ in $(seq 1 60); do
    if DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -q '"Vexo1"'; then
        sleep 2
        DISPLAY="$display" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$outdir/standalone.png"
        if ! kill -0 "$app_pid" 2>/dev/null; then
            echo "Standalone exited"
            exit 1
        fi
        echo "screenshot: $outdir/standalone.png"
        exit 0
    fi
    sleep 0.5
done

echo "no Vexo1 window appeared"
exit 1
