#!/usr/bin/env bash
# cmake --install into a staging folder (DESTDIR) under a prefix, then checks every file against
# where it belongs: the bundles where hosts look, the programs in bin, the desktop entry, icons
# and manual page under share. A missing file, a misplaced one or one too many fails.
#   check_install.sh BUILD_DIR PREFIX LV2_URI DESKTOP_ID
set -uo pipefail
build="$1"
prefix="$2"
uri="$3"
id="$4"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; failed=1; }
failed=0

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$stage.log"
root="$stage$prefix"
[ -d "$root" ] || { echo "FAIL: nothing under $prefix"; exit 1; }

# Every file the install must put in place (the bundles' insides are checked apart, below).
expected=(
    bin/vexo1
    bin/vexo1-render
    "share/applications/$id.desktop"
    share/man/man1/vexo1-render.1.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || fail "missing $prefix/$f"
done
for f in bin/vexo1 bin/vexo1-render; do
    [ -x "$root/$f" ] || fail "$prefix/$f is not executable"
done

# The bundles: the VST3's library where the VST3 layout puts it, the LV2's data and library.
[ -f "$root/lib/vst3/Vexo1.vst3/Contents/x86_64-linux/Vexo1.so" ] || fail "missing $prefix/lib/vst3/Vexo1.vst3/Contents/x86_64-linux/Vexo1.so"
[ -f "$root/lib/lv2/Vexo1.lv2/manifest.ttl" ] || fail "missing $prefix/lib/lv2/Vexo1.lv2/manifest.ttl"
ls "$root"/lib/lv2/Vexo1.lv2/*.so >/dev/null 2>&1 || fail "no library in $prefix/lib/lv2/Vexo1.lv2"

# Nothing else anywhere: every file is one of the above, inside a bundle or the package's notices.
while IFS= read -r f; do
    rel="${f#"$root"/}"
    case "$rel" in
        lib/vst3/Vexo1.vst3/* | lib/lv2/Vexo1.lv2/* | share/doc/vexo1/*) continue ;;
    esac
    printf '%s\n' "${expected[@]}" | grep -qxF "$rel" || fail "unexpected file $prefix/$rel"
done < <(find "$stage" -type f -o -type l)

# What a user runs and reads works from there.
"$root/bin/vexo1-render" --version | grep -q "^vexo1-render " || fail "vexo1-render --version"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
    grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "the desktop entry names another icon"
    grep -qx "Exec=vexo1" "$root/share/applications/$id.desktop" || fail "the desktop entry runs another program"
fi
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$root/share/man/man1/vexo1-render.1.gz" 2>/dev/null | grep -q "vexo1-render" || fail "the manual page does not render"
fi
if command -v groff >/dev/null; then
    warnings="$(zcat "$root/share/man/man1/vexo1-render.1.gz" | groff -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
fi
if command -v lv2ls >/dev/null; then
    LV2_PATH="$root/lib/lv2" lv2ls | grep -qxF "$uri" || fail "lv2ls does not list $uri under $prefix/lib/lv2"
fi
# The icons are square pictures of their size.
if command -v pngtopnm >/dev/null; then
    for size in 16 48 512; do
        dims="$(pngtopnm "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" 2>/dev/null | head -c 64 | sed -n 2p)"
        [ "$dims" = "$size $size" ] || fail "the ${size} px icon is $dims"
    done
fi

[ "$failed" -eq 0 ] && echo "installed under $prefix: ${#expected[@]} files and both bundles in place"
exit "$failed"
