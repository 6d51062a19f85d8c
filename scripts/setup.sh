#!/usr/bin/env bash
# Install every package the build, the tools and the tests need, on Debian 13 (trixie: JUCE 8.0.6,
# clang 19) or Debian 12 (bookworm: JUCE 7.0.5, clang 14), from Debian's own archive.
# Idempotent: only what is missing is installed; uses sudo when not root.
# --list prints the names for this release, one a line, and installs nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=debian-release.sh
. "$root/scripts/debian-release.sh"

if [ -z "$VEXO_DEBIAN" ]; then
    cat >&2 <<EOM
setup: this is $VEXO_SYSTEM; setup knows Debian 13 (trixie) and Debian 12 (bookworm) only.
Elsewhere, install by hand: a C++20 compiler and CMake 3.22 or later, pkg-config, JUCE's module
sources (7.0.5 or 8.0.6) where CMake finds them, the development files of ALSA, FreeType,
fontconfig, libcurl, libpng, libjpeg, X11 (Xrandr, Xinerama, Xcursor, Xext, Xcomposite, Xrender),
FLAC, Ogg Vorbis, JACK, LV2 and lilv, libebur128, and the JetBrains Mono typeface; for the tests
GoogleTest, Google Benchmark, clang with its sanitizer run-time, clang-format, Xvfb, xdotool,
netpbm, jalv, jackd2 and sox. Then run scripts/build.sh.
EOM
    exit 1
fi

PACKAGES=(
    # toolchain (Ninja for the build trees, mold to link, clang for the sanitized and fuzzing tree,
    # clang-format for the format check)
    build-essential cmake ninja-build mold pkg-config ccache clang "libclang-rt-$VEXO_CLANG-dev" "clang-format-$VEXO_CLANG"
    # JUCE (8.0.6 on Debian 13, 7.0.5 on Debian 12) and what its modules link on Linux
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    # the update check verifies the vendor's certificate against the system's CA bundle
    ca-certificates
    libpng-dev libjpeg-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxrender-dev
    libflac-dev libvorbis-dev libogg-dev
    # JACK in the Standalone (headers; the library is opened at run time)
    libjack-jackd2-dev
    # fonts embedded in the editor
    fonts-jetbrains-mono
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-apps x11-utils netpbm xdotool
    lv2-dev lilv-utils serdi liblilv-dev
    # an LV2 host outside JUCE for the bundle tests: jalv, with a JACK server of its own
    jalv jackd2
    sox time openssl
    stress # load for the repeated runs of the window, JACK, jalv and network tests
    # the renderer's loudness report (ITU-R BS.1770 meter)
    libebur128-dev
    # the Debian package (dpkg-shlibdeps, and file, which CPack needs for it) and the checks of
    # what it installs
    dpkg-dev file desktop-file-utils man-db
    # the other Debian release's chroot for the test command (scripts/test-other-release.sh)
    debootstrap
    # what only this release needs
    "${VEXO_RELEASE_PACKAGES[@]}"
)

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${PACKAGES[@]}"
    exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
