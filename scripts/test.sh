#!/usr/bin/env bash
# The whole test suite: set up, build, run every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900

# The other trees, each configured, built and tested by its preset in CMakePresets.json (the one
# place their settings live; `cmake --preset NAME`, `cmake --build --preset NAME` and
# `ctest --preset NAME` do the same by hand). Each shares ccache with build/ and runs the tests
# its CTest labels select, so a new test executable is in them without being listed here.
preset () # name
{
    (cd "$root" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$(nproc)" && ctest --preset "$1")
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
