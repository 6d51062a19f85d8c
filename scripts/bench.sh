#!/usr/bin/env bash
# Build and run the engine benchmarks: ns per stereo frame for each case and its ratio to a
# plain buffer copy measured in the same run, from the fastest of five repetitions (the machine
# is shared, and other work only ever adds time). Extra arguments go to the benchmark runner,
# for example --benchmark_filter=preset or --benchmark_repetitions=9.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXO_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
"$build/bench/vexo_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@"

# Denormals: the time per block must not rise once a tail has decayed (processor, flush-to-zero
# on), next to the engine without the guard.
"$build/bench/vexo_denormal_bench" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
