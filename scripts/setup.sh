#!/usr/bin/env bash
# Install every Debian 12 package the build, the tools and the tests need.
# Idempotent: only what is missing is installed; uses sudo when not root.
set -euo pipefail

PACKAGES=(
    # toolchain
    build-essential cmake pkg-config ccache clang libclang-rt-14-dev clang-format-14
    # JUCE 7.0.5 and what its modules link on Linux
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
)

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
