#!/usr/bin/env bash
# Fuzzes the state restore for longer than the test suite does: builds the clang tree with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, then runs for the given seconds
# (default 600) from the seeds in fuzz/corpus/state. New inputs collect in fuzz/corpus-run/
# (not committed); a finding is written as crash-*/timeout-*/oom-* in the current directory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
tree="$root/build-fuzz"

"$root/scripts/setup.sh"
VEXO_BUILD_DIR="$tree" VEXO_BUILD_TARGETS="vexo_state_fuzzer" "$root/scripts/build.sh" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVEXO_SANITIZE=fuzzer-no-link,address,undefined -DVEXO_FUZZ=ON

mkdir -p "$root/fuzz/corpus-run"
"$tree/fuzz/vexo_state_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$root/fuzz/state.dict" -print_final_stats=1 \
    "$root/fuzz/corpus-run" "$root/fuzz/corpus/state"
