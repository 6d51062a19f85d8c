#!/usr/bin/env bash
# The main job: set up, build, install the VST3 and LV2 bundles into the user's folders,
# load the installed bundles and process a short signal through them, then render the
# built-in demo with vexo1-render and draw its spectrogram.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

artefacts="$build/processor/Vexo1_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Vexo1.vst3" "$HOME/.lv2/Vexo1.lv2"
cp -r "$artefacts/VST3/Vexo1.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Vexo1.lv2" "$HOME/.lv2/"
echo "installed $HOME/.vst3/Vexo1.vst3"
echo "installed $HOME/.lv2/Vexo1.lv2"

uri="$(sed -n 's/^set(VEXO_LV2_URI *"\(.*\)")/\1/p' "$root/cmake/Vexo1Settings.cmake")"
"$build/tools/vexo1-host" --vst3 "$HOME/.vst3/Vexo1.vst3" --lv2 "$uri" --out "$root/out"

# The build-up offline: the demo loop through the processor, with a picture of what it did.
mkdir -p "$root/out"
"$build/tools/render/vexo1-render" -o "$root/out/vexo1-demo.wav" --png "$root/out/vexo1-demo.png"
echo "wrote $root/out/vexo1-demo.wav"
echo "wrote $root/out/vexo1-demo.png"
