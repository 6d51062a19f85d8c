#!/usr/bin/env bash
# The Release tree and its whole suite on the other Debian release the project knows, in a chroot
# made from Debian's archive (debootstrap): Debian 13 (JUCE 8.0.6, GCC 14, glibc 2.41) from a
# Debian 12 machine, Debian 12 from a Debian 13 one. Runs set-up, the format check, the build and
# ctest there, from the checkout's tracked and new files as they are now. As root (chroot needs it).
#
#   scripts/test-other-release.sh [trixie|bookworm]      (default: the release this is not)
#
# Kept between runs under VEXO_CHROOT_CACHE (default ~/.cache/vexo1-chroot): the pristine base
# system of each release, the packages apt downloaded and the compiler cache. Each run copies the
# base afresh and removes its copy afterwards (KEEP=1 keeps it). Writes the suite's summary to
# build/releases/debian-N.txt; the exit status is the first failing step's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=debian-release.sh
. "$root/scripts/debian-release.sh"
[ "$(id -u)" -eq 0 ] || { echo "test-other-release: run as root (chroot needs it)" >&2; exit 2; }

suite="${1:-}"
if [ -z "$suite" ]; then
    case $VEXO_DEBIAN in
        12) suite=trixie ;;
        13) suite=bookworm ;;
        *) echo "test-other-release: $VEXO_SYSTEM is neither Debian 13 nor 12; name a suite (trixie or bookworm)" >&2; exit 2 ;;
    esac
fi
case $suite in
    trixie) release=13 ;;
    bookworm) release=12 ;;
    *) echo "test-other-release: the suite is trixie or bookworm, not $suite" >&2; exit 2 ;;
esac

cache="${VEXO_CHROOT_CACHE:-$HOME/.cache/vexo1-chroot}"
base="$cache/base-$suite"
mkdir -p "$cache/apt-$suite" "$cache/ccache-$suite" "$root/build/releases"
log() { echo "test-other-release: $*"; }

command -v debootstrap >/dev/null || { log "debootstrap is missing (scripts/setup.sh installs it)"; exit 2; }

# The Debian archive this machine's apt uses.
mirror="$(grep -hE '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{ print $2 }' | grep -v security | head -n 1 || true)"
[ -n "$mirror" ] || mirror="$(grep -hE '^\s*deb\s' /etc/apt/sources.list 2>/dev/null | awk '{ print $2 }' | grep -v security | head -n 1 || true)"
[ -n "$mirror" ] || { log "no Debian archive found in apt's sources"; exit 2; }

start=$(date +%s)
if [ ! -f "$base/.complete" ]; then
    rm -rf "$base"
    log "making a minimal Debian $release base from $mirror (once)"
    debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$cache/debootstrap-$suite.log" 2>&1 \
        || { tail -20 "$cache/debootstrap-$suite.log"; exit 2; }
    touch "$base/.complete"
    log "base made in $(($(date +%s) - start)) s"
fi

run="$cache/run-$$"
cleanup() {
    for m in var/cache/apt/archives var/cache/vexo1-ccache dev/pts dev proc sys; do
        mountpoint -q "$run/$m" 2>/dev/null && umount -l "$run/$m" || true
    done
    if [ "${KEEP:-0}" = 1 ]; then log "kept $run"; else rm -rf "$run"; fi
}
trap cleanup EXIT
cp -a "$base" "$run"
cp /etc/resolv.conf "$run/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$run/src/project" "$run/var/cache/vexo1-ccache"
# The checkout as it is now: tracked and new files, without what git ignores (build trees).
(cd "$root" && git ls-files -z --cached --others --exclude-standard \
    | tar -c --null -T - --ignore-failed-read -f - 2>/dev/null) | tar -x -C "$run/src/project"
mount -t proc proc "$run/proc"
mount --rbind /sys "$run/sys"
mount --rbind /dev "$run/dev"
mount --bind "$cache/apt-$suite" "$run/var/cache/apt/archives"
mount --bind "$cache/ccache-$suite" "$run/var/cache/vexo1-ccache"

inside() {
    chroot "$run" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 CI="${CI:-}" VEXO_JOBS="${VEXO_JOBS:-}" CCACHE_DIR=/var/cache/vexo1-ccache bash -c "cd /src/project && $1"
}
step() {
    local begin=$(date +%s)
    inside "$1" || { log "FAILED on Debian $release after $(($(date +%s) - begin)) s: $1"; exit 1; }
    log "Debian $release: $1 ($(($(date +%s) - begin)) s)"
}
step "scripts/setup.sh"
step "scripts/check-format.sh"
step "scripts/build.sh"
begin=$(date +%s)
summary="$root/build/releases/debian-$release.txt"
set +e
inside "cd build && ctest --output-on-failure -j ${VEXO_JOBS:-\$(nproc)} --timeout 900" | tee "$run/ctest.log"
status=${PIPESTATUS[0]}
set -e
{
    echo "Debian $release ($suite), $(inside 'dpkg-query -W -f="\${Version}" juce-modules-source'), run at $(date -u '+%F %T') UTC"
    grep -E "tests passed|tests failed" "$run/ctest.log" || echo "no ctest summary"
} >"$summary"
log "Debian $release: ctest ($(($(date +%s) - begin)) s), $(tail -n 1 "$summary"); all in $(($(date +%s) - start)) s"
exit "$status"
