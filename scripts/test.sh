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

# Sanitizer builds: each in its own tree (sharing ccache), running the tests its CTest labels
# select, so a new test executable is in them without being listed here. The plug-in's formats and
# the checks of the built bundles cannot be built sanitized.
sanitized () # tree "ctest-arguments" cmake-arguments...
{
    local tree="$root/build-$1" select="$2"
    shift 2
    VEXO_BUILD_DIR="$tree" "$root/scripts/build.sh" "$@"
    # shellcheck disable=SC2086
    (cd "$tree" && ctest --output-on-failure $select --timeout 900)
}

# ThreadSanitizer over the tests labelled concurrency (restore, processing, save, the icon cache,
# the renderer's threads). The label belongs to one executable, so only it is built; a test given
# the label in another executable would show here as not built, and fail.
VEXO_BUILD_TARGETS="vexo_concurrency_tests" sanitized tsan "-L concurrency" -DVEXO_SANITIZE=thread

# The packagers' build without the update check, its service aimed at a port the switch tests
# listen on: no update-check code in the binaries, and no request while the editor is open. Only
# what those checks need is built.
VEXO_BUILD_DIR="$root/build-noupdate" \
    VEXO_BUILD_TARGETS="Vexo1_Standalone Vexo1_VST3 vexo1_lv2_ui vexo_hub_tests" \
    "$root/scripts/build.sh" -DVEXO_UPDATE_CHECK=OFF -DVEXO_UPDATE_SITE_ROOT=http://127.0.0.1:47823
(cd "$root/build-noupdate" && ctest --output-on-failure -R "UpdateCheckSwitch|update_check_in_binaries" --timeout 900)

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, built with clang so the
# same tree also holds the libFuzzer targets, which run for a bounded time. Leaks are not checked
# outside the fuzzers: the framework keeps process-wide singletons.
ASAN_OPTIONS="detect_leaks=0" sanitized fuzz "-LE bundles" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVEXO_SANITIZE=fuzzer-no-link,address,undefined -DVEXO_FUZZ=ON
