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

# Sanitizer builds: each in its own tree (sharing ccache), building only its targets and running
# only the tests its ctest arguments select. Add a row, or label more tests, to widen one.
sanitized () # tree "targets" "ctest-arguments" cmake-arguments...
{
    local tree="$root/build-$1" targets="$2" select="$3"
    shift 3
    VEXO_BUILD_DIR="$tree" VEXO_BUILD_TARGETS="$targets" "$root/scripts/build.sh" "$@"
    # shellcheck disable=SC2086
    (cd "$tree" && ctest --output-on-failure $select --timeout 900)
}

sanitized tsan "vexo_concurrency_tests" "-L concurrency" -DVEXO_SANITIZE=thread

# The packagers' build without the update check, its service aimed at a port the switch tests
# listen on: no update-check code in the binaries, and no request while the editor is open.
sanitized noupdate "Vexo1_Standalone Vexo1_VST3 Vexo1_LV2 vexo_hub_tests" "-R UpdateCheckSwitch|update_check_in_binaries" \
    -DVEXO_UPDATE_CHECK=OFF -DVEXO_UPDATE_SITE_ROOT=http://127.0.0.1:47823

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite but the checks of the
# built bundles (a sanitized plug-in cannot be linked as a self-contained shared object), built
# with clang so the same tree also holds the libFuzzer targets, which run for a bounded time.
# Leaks are not checked outside the fuzzers: the framework keeps process-wide singletons.
ASAN_OPTIONS="detect_leaks=0" sanitized fuzz \
    "vexo_engine_tests vexo_engine_stage_tests vexo_golden_tests_shipping vexo_golden_tests_reference
     vexo_tests vexo_look_tests vexo_editor_tests vexo_hub_tests vexo_concurrency_tests vexo_lv2_fixup_tests
     vexo_render_tests vexo1-render vexo1-look-gallery vexo1-editor-gallery
     vexo_state_fuzzer vexo_audio_fuzzer" \
    "-LE bundles -E _NOT_BUILT" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVEXO_SANITIZE=fuzzer-no-link,address,undefined -DVEXO_FUZZ=ON
