#!/usr/bin/env bash
# The whole test suite: set up, build, run every test through CTest, on this Debian release and
# (the Release tree) on the other one the project knows, in a chroot: Debian 13 and Debian 12.
# VEXO_OTHER_RELEASE=skip leaves the other release out, for a quicker run by hand.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
# shellcheck source=debian-release.sh
. "$root/scripts/debian-release.sh"
# shellcheck source=build-generator.sh
. "$root/scripts/build-generator.sh"

"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
# Each release's summary lands in build/releases/, and the run ends by checking both are there.
rm -rf "$build/releases"
mkdir -p "$build/releases"
(cd "$build" && ctest --output-on-failure -j "${VEXO_JOBS:-$(nproc)}" --timeout 900) | tee "$build/releases/ctest.log"
{
    echo "Debian $VEXO_DEBIAN ($VEXO_DEBIAN_CODENAME), $(dpkg-query -W -f='${Version}' juce-modules-source), run at $(date -u '+%F %T') UTC"
    grep -E "tests passed|tests failed" "$build/releases/ctest.log"
} >"$build/releases/debian-$VEXO_DEBIAN.txt"
rm -f "$build/releases/ctest.log"

# The other release's Release tree and whole suite, in a chroot (from a machine, not from within a
# chroot such as a fresh-system check, where only that system's release runs).
other_release=required
if [ "${VEXO_OTHER_RELEASE:-}" = skip ]; then
    echo "test: VEXO_OTHER_RELEASE=skip: the other Debian release is not tested"
    other_release=skipped
elif ischroot 2>/dev/null; then
    echo "test: in a chroot: only Debian $VEXO_DEBIAN is tested here"
    other_release=skipped
else
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO env VEXO_JOBS="${VEXO_JOBS:-}" CI="${CI:-}" "$root/scripts/test-other-release.sh"
fi

# The other trees, each configured, built and tested by its preset in CMakePresets.json (the one
# place their settings live; `cmake --preset NAME`, `cmake --build --preset NAME` and
# `ctest --preset NAME` do the same by hand). Each shares ccache with build/ and runs the tests
# its CTest labels select, so a new test executable is in them without being listed here. Their
# tests run in parallel, as the Release tree's do.
preset () # name
{
    (cd "$root" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "${VEXO_JOBS:-$(nproc)}" \
        && ctest --preset "$1" -j "${VEXO_JOBS:-$(nproc)}")
}

# ThreadSanitizer over the tests labelled concurrency (restore, processing, save, the icon cache,
# the renderer's threads). The label belongs to one executable, so only it is built; a test given
# the label in another executable would show here as not built, and fail.
preset tsan

# The packagers' build without the update check, its service aimed at a port the switch tests
# listen on: no update-check code in the binaries, and no request while the editor is open. Only
# what those checks need is built.
preset noupdate

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, built with clang so the
# same tree also holds the libFuzzer targets, which run for a bounded time. Leaks are not checked
# outside the fuzzers: the framework keeps process-wide singletons. The plug-in's formats and the
# checks of the built bundles cannot be built sanitized (label bundles).
preset asan-fuzz

# Both releases ran their suites in this run (unless the other was left out above).
for release in 13 12; do
    summary="$build/releases/debian-$release.txt"
    if [ -f "$summary" ]; then
        echo "test: $(head -n 1 "$summary"): $(tail -n 1 "$summary")"
    elif [ "$other_release" = required ] || [ "$release" = "$VEXO_DEBIAN" ]; then
        echo "test: Debian $release did not run its suite" >&2
        exit 1
    fi
done
