#!/usr/bin/env bash
# check_lv2_headless.sh BINARY URI
# The LV2 DSP binary pulls in no GUI: none of its dynamic dependencies (direct or further down)
# is a GUI, font, image or sound-server library, it holds no code of the framework's GUI
# modules, and lilv's lv2apply loads and runs it with no display in the environment.
set -euo pipefail
binary="$(realpath "$1")"
uri="$2"
fail=0

# The C and C++ run-times, and zlib (Debian's juce_core compresses with the system's).
allowed='^(libstdc\+\+|libm|libgcc_s|libc|libpthread|libdl|librt|libz|ld-linux-x86-64|ld-linux-aarch64)\.so'
while read -r lib; do
    if ! [[ "$lib" =~ $allowed ]]; then
        echo "the DSP binary links $lib"
        fail=1
    fi
done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

gui='libX|libxcb|libGL|libEGL|freetype|fontconfig|gtk|gdk|cairo|pango|png|jpeg|asound|jack|curl|wayland'
if ldd "$binary" | grep -Ei "$gui"; then
    echo "the DSP binary's dependencies above are GUI, graphics or device libraries"
    fail=1
fi

# The symbol table names every class compiled in (the exported one is lv2_descriptor alone).
symbols="$(nm -C "$binary")"
grep -q 'juce::ValueTree' <<<"$symbols" || { echo "no symbols to check: is the binary stripped?"; exit 1; }
if grep -E 'juce::(Component|Graphics|Font|Typeface|Image|LookAndFeel|Desktop|ComponentPeer|XWindowSystem|TopLevelWindow)\b' <<<"$symbols" | head -5 | grep .; then
    echo "the DSP binary holds code of the framework's GUI modules (above)"
    fail=1
fi

exported="$(nm -D --defined-only "$binary" | awk '{ print $3 }')"
if [ "$exported" != "lv2_descriptor" ]; then
    echo "exports more than lv2_descriptor:"
    echo "$exported" | head
    fail=1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/in.wav" synth 0.5 sine 220 sine 330
if ! env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY LV2_PATH="$(dirname "$(dirname "$binary")")" \
        lv2apply -i "$work/in.wav" -o "$work/out.wav" -c amount 1 -c preset 4 "$uri"; then
    echo "lv2apply could not run the plug-in without a display"
    fail=1
elif cmp -s "$work/in.wav" "$work/out.wav"; then
    echo "lv2apply ran the plug-in, but the effect did nothing"
    fail=1
fi

exit $fail
