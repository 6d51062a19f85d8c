#!/usr/bin/env bash
# Starts the Standalone with no audio device on the display it is given (run it through
# tests/support/with-xvfb.sh), waits for its window and saves a screenshot under the build tree.
set -uo pipefail
app="$1"
outdir="$2"
mkdir -p "$outdir"
for tool in xwininfo xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

home="$(mktemp -d)"
cleanup() { kill "$app_pid" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT

HOME="$home" VEXO_UPDATE_CHECK=off "$app" >/dev/null 2>&1 &
app_pid=$!

# Poll for the window (bounded: 60 × 0.5 s), then for it to be mapped and painted.
for _ in $(seq 1 60); do
    id="$(xwininfo -root -tree 2>/dev/null | awk '/"Vexo1"/ { print $1; exit }')"
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
        xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$outdir/standalone.png"
        # A window that has painted is not one flat colour.
        if [ "$(pngtopnm "$outdir/standalone.png" | ppmhist -noheader 2>/dev/null | wc -l)" -gt 2 ]; then
            if ! kill -0 "$app_pid" 2>/dev/null; then
                echo "Standalone exited"
                exit 1
            fi
            echo "screenshot: $outdir/standalone.png"
            exit 0
        fi
    fi
    sleep 0.5
done

echo "no Vexo1 window appeared"
exit 1
