#!/usr/bin/env bash
# Redraws the README's pictures from the code: the editor (the editor gallery's picture of it at
# twice the size) and the demo's preset sheet (vexo1-render --compare-presets, at half its size).
# Run after a change to the look or the sound; commit docs/pictures/ with it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXO_BUILD_DIR:-$root/build}"
pictures="$root/docs/pictures"

"$root/scripts/setup.sh"
VEXO_BUILD_DIR="$build" VEXO_BUILD_TARGETS="vexo1-editor-gallery vexo1-render" "$root/scripts/build.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$pictures"

# The gallery draws without a display, with the fonts the plug-in embeds.
DISPLAY=:none "$build/tools/vexo1-editor-gallery" "$work/gallery" >/dev/null
cp "$work/gallery/editor-at-2x.png" "$pictures/editor.png"

"$build/tools/render/vexo1-render" --compare-presets "$work/sheet.png" -q
pngtopnm "$work/sheet.png" | pamscale 0.5 | pnmtopng -compression 9 >"$pictures/presets.png" 2>/dev/null

echo "wrote $pictures/editor.png"
echo "wrote $pictures/presets.png"
