#!/usr/bin/env bash
# Fuzz for longer than the test suite does: scripts/fuzz.sh state|audio [seconds] (default 600).
# New inputs go to fuzz/corpus-run/NAME (not committed); a finding is written as
# crash-*/timeout-*/oom-* in the current directory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="${1:-state}"
seconds="${2:-600}"
tree="$root/build-fuzz"
case "$name" in
    state) extra=(-dict="$root/fuzz/state.dict" -max_len=65536 -timeout=10) ;;
    audio) extra=(-timeout=30) ;;
    *) echo "usage: scripts/fuzz.sh state|audio [seconds]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
# The tree the test command fuzzes in, from its preset (CMakePresets.json), with this fuzzer only.
(cd "$root" && cmake --preset asan-fuzz >/dev/null && cmake --build --preset asan-fuzz -j "$(nproc)" --target "vexo_${name}_fuzzer")

mkdir -p "$root/fuzz/corpus-run/$name"
"$tree/fuzz/vexo_${name}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 "${extra[@]}" \
    -print_final_stats=1 "$root/fuzz/corpus-run/$name" "$root/fuzz/corpus/$name"
