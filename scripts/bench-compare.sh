#!/usr/bin/env bash
# Two builds of the engine benchmark side by side: runs OLD and NEW vexo_bench one after the
# other, ROUNDS times (default 5), and prints every case's ns per stereo frame for each, the
# fastest of its rounds, and the ratio new/old, with the machine's load average before every
# run. The machine is shared, so the two are alternated: a load that comes and goes falls on
# both. Keep the old binary before rebuilding, for example:
#
#   cp build/bench/vexo_bench /tmp/vexo_bench.old && (change, rebuild)
#   scripts/bench-compare.sh /tmp/vexo_bench.old build/bench/vexo_bench 7
set -euo pipefail
if [[ $# -lt 2 ]]; then
    echo "usage: $0 OLD_VEXO_BENCH NEW_VEXO_BENCH [rounds]" >&2
    exit 2
fi
old="$1"
new="$2"
rounds="${3:-5}"
filter="${VEXO_BENCH_FILTER:-copyBaseline|settledAmountZero|presetHardAmountOne}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for ((r = 1; r <= rounds; ++r)); do
    for which in old new; do
        bin="$old"
        [[ "$which" == new ]] && bin="$new"
        load="$(cut -d ' ' -f 1-3 /proc/loadavg)"
        echo "round $r $which: load average $load" >&2
        echo "load $r $which $load" >>"$work/loads"
        # The ratio table the runner prints last: one line per case, name then ns/frame.
        "$bin" --benchmark_filter="$filter" --benchmark_min_time=0.2 2>/dev/null |
            awk -v w="$which" '/^case \(48 kHz\)/ { t = 1; next } t && NF >= 3 { name = $1; for (i = 2; i <= NF - 2; ++i) name = name " " $i; print w "\t" name "\t" $(NF - 1) }' >>"$work/runs"
    done
done

echo
echo "Load average (1, 5, 15 min) before each run:"
awk '{ printf "  round %s %-3s  %s %s %s\n", $2, $3, $4, $5, $6 }' "$work/loads"
echo
awk -F '\t' -v rounds="$rounds" '
    { key = $2; if (!(key in seen)) { seen[key] = 1; order[++n] = key }
      v = $3 + 0; if (!((key, $1) in best) || v < best[key, $1]) best[key, $1] = v
      all[key, $1] = all[key, $1] sprintf(" %.2f", v) }
    END {
        printf "%-34s %10s %10s %9s   (fastest of %d alternated rounds, ns per stereo frame)\n", "case (48 kHz)", "old", "new", "new/old", rounds
        for (i = 1; i <= n; ++i)
        {
            k = order[i]
            printf "%-34s %10.3f %10.3f %9.3f\n", k, best[k, "old"], best[k, "new"], best[k, "new"] / best[k, "old"]
        }
        print ""
        print "every round, old | new:"
        for (i = 1; i <= n; ++i)
            printf "  %-32s%s |%s\n", order[i], all[order[i], "old"], all[order[i], "new"]
    }' "$work/runs"
