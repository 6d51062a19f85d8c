#!/usr/bin/env bash
# Sourced by the scripts: which Debian release this is, and the names that differ between the two
# the project knows. Sets VEXO_DEBIAN (12 or 13), VEXO_DEBIAN_CODENAME, VEXO_CLANG (the release's
# clang and clang-format major version) and VEXO_RELEASE_PACKAGES (packages only that release
# needs: Debian 13 ships JACK's example clients, jack_wait among them, apart from jackd2); on any
# other system it sets VEXO_DEBIAN empty and VEXO_SYSTEM to the system's own name.
# VEXO_OS_RELEASE reads another os-release file.
vexo_os_release="${VEXO_OS_RELEASE:-/etc/os-release}"
VEXO_DEBIAN=""
VEXO_DEBIAN_CODENAME=""
VEXO_CLANG=""
VEXO_RELEASE_PACKAGES=()
VEXO_SYSTEM="$(
    ID="" VERSION_ID="" PRETTY_NAME=""
    # shellcheck source=/dev/null
    [ -r "$vexo_os_release" ] && . "$vexo_os_release"
    echo "${PRETTY_NAME:-${ID:-an unknown system}${VERSION_ID:+ $VERSION_ID}}"
)"
case "$(
    ID="" VERSION_ID=""
    # shellcheck source=/dev/null
    [ -r "$vexo_os_release" ] && . "$vexo_os_release"
    echo "${ID}:${VERSION_ID}"
)" in
    debian:12) VEXO_DEBIAN=12 VEXO_DEBIAN_CODENAME=bookworm VEXO_CLANG=14 ;;
    debian:13) VEXO_DEBIAN=13 VEXO_DEBIAN_CODENAME=trixie VEXO_CLANG=19 VEXO_RELEASE_PACKAGES=(jack-example-tools ardour pipewire pipewire-jack) ;;
esac
unset vexo_os_release
