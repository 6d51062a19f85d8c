#!/usr/bin/env bash
# The main job: set up, build, install the VST3 and LV2 bundles into the user's folders,
# load the installed bundles and process a short signal through them, then render the
# built-in demo with vexo1-render and draw its spectrogram.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/setup.sh"
# Only what this job runs: the formats, the hosting tool and the renderer (no test programs).
# vexo_lv2 is the whole LV2 bundle: the DSP binary, the UI binary and the Turtle data.
VEXO_BUILD_TARGETS="Vexo1_VST3 vexo_lv2 Vexo1_Standalone vexo1-host vexo1-render" "$root/scripts/build.sh"

# The build writes where each bundle landed (VEXO_VST3, VEXO_LV2, VEXO_STANDALONE, VEXO_LV2_URI).
# shellcheck source=/dev/null
. "$build/bundles.env"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/$(basename "$VEXO_VST3")" "$HOME/.lv2/$(basename "$VEXO_LV2")"
cp -r "$VEXO_VST3" "$HOME/.vst3/"
cp -r "$VEXO_LV2" "$HOME/.lv2/"
echo "installed $HOME/.vst3/$(basename "$VEXO_VST3")"
# A user's hosts scan ~/.lv2: the installed bundle must hold everything its manifest names.
"$root/scripts/check-lv2-bundle.sh" "$HOME/.lv2/$(basename "$VEXO_LV2")" "$VEXO_LV2_URI"
echo "installed $HOME/.lv2/$(basename "$VEXO_LV2")"

"$build/tools/vexo1-host" --vst3 "$HOME/.vst3/$(basename "$VEXO_VST3")" --lv2 "$VEXO_LV2_URI" --out "$root/out"

# The build-up offline: the demo loop through the processor, with a picture of what it did.
mkdir -p "$root/out"
"$build/tools/render/vexo1-render" -o "$root/out/vexo1-demo.wav" --png "$root/out/vexo1-demo.png"
echo "wrote $root/out/vexo1-demo.wav"
echo "wrote $root/out/vexo1-demo.png"
