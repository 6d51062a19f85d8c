#!/usr/bin/env bash
# cpack -G DEB from the build tree into a scratch folder, then reads the package back: its name
# and version (the release's suffix on Debian, 1.0.60~deb13u1), dependencies found from the
# binaries' own libraries under this release's names, and the files at their system places.
#   check_package.sh BUILD_DIR VERSION
set -uo pipefail
build="$1"
version="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; failed=1; }
failed=0

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb="$(ls "$out"/vexo1_"$version"_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || { ls "$out"; echo "FAIL: no vexo1_${version}_*.deb"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = vexo1 ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
# On Debian the version names the release the package was built on.
release="$(. /etc/os-release 2>/dev/null && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}")"
if [ -n "$release" ]; then
    [[ "$version" =~ ~deb${release}u[0-9]+$ ]] || fail "version $version does not name Debian $release"
fi
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# From dpkg-shlibdeps (libraries the binaries link) and the ones the framework opens itself.
names="$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')"
# ALSA's library is libasound2t64 from Debian 13 on (the 64-bit time transition), libasound2 before.
for lib in libc6 'libstdc\+\+6' 'libasound2(t64)?' libfreetype6 libx11-6 libxext6 libxrandr2; do
    grep -qxE "$lib" <<<"$names" || fail "Depends lacks $lib"
done
# Every dependency is a package of the release it was built on (which has them all installed):
# a name from another release would leave the package uninstallable here.
for name in $names; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" \
        || fail "Depends names $name, which this system does not have"
done
# Versioned, as dpkg-shlibdeps writes them.
grep -qE "libc6 \\(>= [0-9.]+\\)" <<<"$depends" || fail "libc6 has no version: not from dpkg-shlibdeps"

contents="$(dpkg-deb -c "$deb" | awk '{ print $6 }')"
for f in ./usr/bin/vexo1 ./usr/bin/vexo1-render ./usr/lib/vst3/Vexo1.vst3/Contents/x86_64-linux/Vexo1.so \
         ./usr/lib/lv2/Vexo1.lv2/manifest.ttl ./usr/share/applications/audio.kelmar.vexo1.desktop \
         ./usr/share/icons/hicolor/256x256/apps/audio.kelmar.vexo1.png ./usr/share/man/man1/vexo1-render.1.gz; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
grep -v -E '^\./usr/' <<<"$contents" | grep -v -xF './' && fail "files outside /usr"

size="$(stat -c %s "$deb")"
[ "$failed" -eq 0 ] && echo "$(basename "$deb"): $size bytes"
exit "$failed"
