#!/usr/bin/env bash
# On a machine without Vexo1 (a fresh system of the Debian release the package was built on, as
# root): installs the package with apt, checks what a user meets (lv2ls lists the plug-in, the
# VST3 in /usr/lib/vst3, vexo1-render runs, its manual page opens, the desktop entry validates),
# then removes the package and checks that nothing of it is left.
#   scripts/check-package.sh PATH/TO/vexo1_VERSION_ARCH.deb
set -uo pipefail
deb="$(realpath "$1")"
export DEBIAN_FRONTEND=noninteractive
fail() { echo "check-package: FAIL: $*"; failed=1; }
failed=0

# The checking tools first, so that they are not counted as the package's own dependencies.
apt-get update -qq
apt-get install -y -qq --no-install-recommends lilv-utils desktop-file-utils man-db >/dev/null || exit 1

start=$(date +%s)
apt-get install -y -qq "$deb" >/dev/null || { echo "check-package: apt cannot install $deb"; exit 1; }
echo "check-package: installed with apt in $(( $(date +%s) - start )) s"

uri="$(grep -o 'https://[^">]*plugins/vexo1' /usr/lib/lv2/Vexo1.lv2/manifest.ttl | head -n 1)"
lv2ls | grep -qxF "$uri" && echo "check-package: lv2ls lists $uri" || fail "lv2ls does not list the plug-in"
[ -f /usr/lib/vst3/Vexo1.vst3/Contents/x86_64-linux/Vexo1.so ] || fail "no VST3 in /usr/lib/vst3"
vexo1-render --version || fail "vexo1-render --version"
[ -x /usr/bin/vexo1 ] || fail "no /usr/bin/vexo1"
man -w vexo1-render >/dev/null && MANWIDTH=80 man vexo1-render 2>/dev/null | grep -q "vexo1-render" || fail "man vexo1-render"
desktop-file-validate /usr/share/applications/audio.kelmar.vexo1.desktop && echo "check-package: the desktop entry validates" || fail "desktop-file-validate"
[ -f /usr/share/icons/hicolor/256x256/apps/audio.kelmar.vexo1.png ] || fail "no icon"

files="$(dpkg -L vexo1)"
apt-get remove --purge -y -qq vexo1 >/dev/null || fail "apt cannot remove the package"
left=0
while IFS= read -r f; do
    # Folders other packages share (/usr/bin, /usr/share/...) stay, but never empty ones of ours.
    if [ -d "$f" ]; then
        [ -n "$(ls -A "$f")" ] || { echo "left behind: empty folder $f"; left=1; }
    elif [ -e "$f" ]; then
        echo "left behind: $f"
        left=1
    fi
done <<<"$files"
[ "$left" -eq 0 ] && echo "check-package: removing the package left nothing behind" || fail "files left after removal"
exit "$failed"
