#!/usr/bin/env bash
# The Release tree's tests on another Debian release, in a chroot made from Debian's archive:
#   scripts/test-release.sh trixie|bookworm     (as root; default: the release this machine is not)
# A minimal base system is made once with debootstrap and kept in the cache folder
# (VEXO_RELEASE_CACHE, default ~/.cache/vexo1-releases), with the release's downloaded packages
# and its ccache; every run copies the base, clones this checkout's HEAD into it, and runs the
# set-up, the format check, the build and the Release tree's tests there, as on a fresh machine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

this_release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
suite="${1:-}"
if [ -z "$suite" ]; then
    case "$this_release" in
        bookworm) suite=trixie ;;
        trixie) suite=bookworm ;;
        *) echo "test-release: name the release to test (trixie or bookworm)" >&2; exit 2 ;;
    esac
fi
case "$suite" in
    bookworm | trixie) ;;
    *) echo "test-release: the releases are trixie (Debian 13) and bookworm (Debian 12), not '$suite'" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "test-release: run as root (the chroot needs it)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "test-release: debootstrap is missing (scripts/setup.sh installs it)" >&2; exit 2; }

cache="${VEXO_RELEASE_CACHE:-$HOME/.cache/vexo1-releases}"
base="$cache/base-$suite"
mkdir -p "$cache/apt-$suite" "$cache/ccache-$suite"

# Debian's archive, as this machine's apt names it.
mirror=$(grep -hE '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' | grep -v security | head -n 1 || true)
[ -n "$mirror" ] || mirror=$(grep -hE '^\s*deb\s' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | grep -v security | head -n 1 || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

if [ ! -f "$base/.complete" ]; then
    rm -rf "$base"
    echo "test-release: making a minimal Debian $suite base (once)"
    debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$cache/debootstrap-$suite.log" 2>&1 \
        || { tail -20 "$cache/debootstrap-$suite.log" >&2; exit 1; }
    touch "$base/.complete"
fi

run="$(mktemp -d "$cache/run-$suite.XXXXXX")"
cleanup() {
    for m in var/cache/apt/archives root/.cache/ccache dev/pts dev proc sys; do
        mountpoint -q "$run/$m" && umount -l "$run/$m" || true
    done
    rm -rf "$run"
}
trap cleanup EXIT

cp -a "$base/." "$run/"
mkdir -p "$run/src" "$run/var/cache/apt/archives" "$run/root/.cache/ccache"
git clone -q "$root" "$run/src/project"
[ -d "$root/../shared" ] && cp -a "$root/../shared" "$run/src/shared"
cp /etc/resolv.conf "$run/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$run/proc"
mount --rbind /sys "$run/sys"
mount --rbind /dev "$run/dev"
mount --bind "$cache/apt-$suite" "$run/var/cache/apt/archives"
mount --bind "$cache/ccache-$suite" "$run/root/.cache/ccache"

echo "test-release: the Release tree on Debian $suite"
start=$(date +%s)
set +e
chroot "$run" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 CCACHE_DIR=/root/.cache/ccache bash -c '
        set -e
        cd /src/project
        scripts/setup.sh
        scripts/check-format.sh
        scripts/build.sh
        cd build
        ctest --output-on-failure -j "$(nproc)" --timeout 900'
rc=$?
set -e
echo "test-release: Debian $suite $([ $rc -eq 0 ] && echo passed || echo FAILED) in $(($(date +%s) - start)) s"
exit $rc
