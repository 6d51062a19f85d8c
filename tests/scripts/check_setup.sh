#!/usr/bin/env bash
# scripts/setup.sh names packages this release has: every name it lists for the running system is
# installed here (the test command runs setup first), so a name from the other release, or one
# the archive renamed, fails. On a system it does not know it stops with a message naming the
# releases it knows, before apt. And the two releases it knows differ where their archives do.
#   check_setup.sh SOURCE_DIR
set -uo pipefail
setup="$1/scripts/setup.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

mapfile -t names < <("$setup" --list) || fail "setup.sh --list"
[ ${#names[@]} -gt 10 ] || fail "setup.sh --list gave ${#names[@]} names"
for name in "${names[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" \
        || fail "setup names $name, which is not installed on $(. /etc/os-release && echo "$PRETTY_NAME")"
done

# Another system: a message and exit status 1.
printf 'ID=fedora\nVERSION_ID="41"\nPRETTY_NAME="Fedora Linux 41"\n' >"$scratch/os-release"
message="$(VEXO_OS_RELEASE="$scratch/os-release" "$setup" 2>&1)"
status=$?
[ $status -eq 1 ] || fail "on Fedora setup exits with $status"
grep -q "Fedora Linux 41" <<<"$message" || fail "the message does not name the system: $message"
grep -q "Debian 13 (trixie) and Debian 12 (bookworm)" <<<"$message" || fail "the message does not name the releases: $message"

# The two releases: clang 19 and JACK's example clients on Debian 13, clang 14 on Debian 12.
list () { printf 'ID=debian\nVERSION_ID="%s"\n' "$1" >"$scratch/os-$1" && VEXO_OS_RELEASE="$scratch/os-$1" "$setup" --list; }
debian13="$(list 13)"
debian12="$(list 12)"
for name in clang-format-19 libclang-rt-19-dev jack-example-tools; do
    grep -qxF "$name" <<<"$debian13" || fail "Debian 13: setup does not name $name"
done
for name in clang-format-14 libclang-rt-14-dev; do
    grep -qxF "$name" <<<"$debian12" || fail "Debian 12: setup does not name $name"
done
grep -qxF jack-example-tools <<<"$debian12" && fail "Debian 12: setup names jack-example-tools (jackd2 has its clients)"

[ $failed -eq 0 ] && echo "setup names ${#names[@]} packages, all installed"
exit $failed
