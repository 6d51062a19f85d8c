#!/usr/bin/env bash
# The whole test suite: set up, build, run every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900

# Sanitizer builds: each in its own tree (sharing ccache), building only its targets and running
# only the tests with its CTest label. Add a row, or label more tests, to widen one.
sanitized () # tree label "targets" cmake-arguments...
{
    local tree="$root/build-$1" label="$2" targets="$3"
    shift 3
    VEXO_BUILD_DIR="$tree" VEXO_BUILD_TARGETS="$targets" "$root/scripts/build.sh" "$@"
    local select=()
    [ -n "$label" ] && select=(-L "$label")
    (cd "$tree" && ctest --output-on-failure "${select[@]}" --timeout 900)
}

sanitized tsan concurrency "vexo_concurrency_tests" -DVEXO_SANITIZE=thread
# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite, built with clang so the
# same tree also holds the libFuzzer targets, which run for a bounded time (label fuzz). Leaks
# are not checked outside the fuzzers: the framework keeps process-wide singletons to the end.
ASAN_OPTIONS="detect_leaks=0" sanitized fuzz "" "" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVEXO_SANITIZE=fuzzer-no-link,address,undefined -DVEXO_FUZZ=ON
