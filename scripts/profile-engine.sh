#!/usr/bin/env bash
# Instructions per stereo frame for every stage of the engine, counted by valgrind's callgrind:
# a count of instructions, not a time, so it repeats on a loaded machine. Three cases at 48 kHz:
# Tension and Signature at amount 1 in Hard mode, and a settled engine at amount 0. Each case
# renders the same stereo input through vexo_profile_stages (the engine with every stage out of
# line, so each one is charged its own instructions) and through vexo_profile_engine (the
# shipping engine, inlined), whose total shows what the split itself adds. Only the engine's
# calls are counted (setParameters, process, limitOutput), after one second of settling. Both
# run the chain's portable copy (valgrind cannot decode all of the AVX2 copy); the AVX2 copy
# does the same lane-wise work in fewer instructions.
#
#   scripts/profile-engine.sh [seconds per case, default 2]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXO_BUILD_DIR:-$root/build}"
seconds="${1:-2}"

VEXO_BUILD_TARGETS="vexo_profile_engine vexo_profile_stages" "$root/scripts/build.sh" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# profile CASE VARIANT: one run under callgrind, then its exclusive and inclusive annotations.
profile()
{
    local name="$work/$1-$2"
    if ! valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*processBlock*' \
        --callgrind-out-file="$name.out" "$build/bench/vexo_profile_$2" "$1" "$seconds" \
        >"$name.txt" 2>"$name.log"; then
        cat "$name.log" >&2
        exit 1
    fi
    callgrind_annotate --auto=no --threshold=100 --inclusive=no "$name.out" >"$name.self"
    callgrind_annotate --auto=no --threshold=100 --inclusive=yes "$name.out" >"$name.incl"
}

# figures CASE: one line per table row, instructions per frame, in the order of the rows below.
figures()
{
    local name="$work/$1"
    awk -v frames="$(awk '$1 == "frames" { print $2 }' "$name-stages.txt")" '
        BEGIN {
            n = split("VexoEngine::advanceSmoothers( incl|VexoEngine::readInput( self|" \
                      "VexoEngine::followEnvelopes< incl|VexoEngine::splitField( incl|" \
                      "VexoEngine::beginSample< self|VexoEngine::followTransients( incl|" \
                      "VexoEngine::selectRange( incl|VexoEngine::addNoise( incl|" \
                      "VexoEngine::saturate( incl|" \
                      "VexoEngine::advanceTonePhase(+VexoEngine::toneLayer(+VexoEngine::addTone( incl|" \
                      "VexoEngine::addEchoes( incl|" \
                      "VexoEngine::widen( incl|VexoEngine::blockDc< incl|VexoEngine::mixOutput( incl|" \
                      "VexoEngine::processSubBlock(+VexoEngine::beginPass<+VexoEngine::endPass<+VexoEngine::endLoop< self|VexoEngine::updateControl( incl|" \
                      "VexoEngine::processActive( self|OutputLimiter::process( incl", rows, "|")
            for (i = 1; i <= n; ++i)
            {
                split(rows[i], r, " ")
                key[i] = r[1]
                kind[i] = r[2]
            }
        }
        # A row may add up several functions, joined with "+".
        function matches(line, keys,    parts, k, m)
        {
            m = split(keys, parts, "+")
            for (k = 1; k <= m; ++k)
                if (index(line, parts[k]) > 0)
                    return 1
            return 0
        }
        # The first of a row'"'"'s functions: the one whose inclusive count holds the others.
        function first(keys,    parts)
        {
            split(keys, parts, "+")
            return parts[1]
        }
        # Which annotation this line comes from: .self, .incl, then the inlined build.
        FNR == 1 { ++file }
        /PROGRAM TOTALS/ { gsub(",", "", $1); total[file] = $1; next }
        /^ *[0-9,]+ +\(/ {
            count = $1
            gsub(",", "", count)
            for (i = 1; i <= n; ++i)
                if (matches($0, key[i]))
                {
                    if (file == 1 && kind[i] == "self") value[i] += count
                    if (file == 2 && kind[i] == "incl") value[i] += count
                    if (file == 3 && index($0, first(key[i])) > 0) inlined[i] += count
                }
            # The C library sine the tone calls: part of the tone, shown apart.
            if (file == 1 && $0 ~ /:(__)?sinf/) sine += count
        }
        END {
            sum = 0
            for (i = 1; i <= n; ++i)
            {
                printf "%.1f\n", value[i] / frames
                sum += value[i]
                if (index(key[i], "VexoEngine::addTone(") > 0) printf "%.1f\n", sine / frames
            }
            printf "%.1f\n", (total[1] - sum) / frames
            printf "%.1f\n", total[1] / frames
            printf "%.1f\n", total[3] / frames
            printf "%.1f\n", inlined[15] / frames
            printf "%.1f\n", inlined[16] / frames
            printf "%.1f\n", inlined[18] / frames
        }' "$name-stages.self" "$name-stages.incl" "$name-engine.incl"
}

cases=(tension signature idle)
for c in "${cases[@]}"; do
    profile "$c" stages
    profile "$c" engine
    # The split moves values through memory but must not change a single output sample.
    if [[ "$(grep checksum "$work/$c-stages.txt")" != "$(grep checksum "$work/$c-engine.txt")" ]]; then
        echo "profile-engine: the out-of-line build renders $c differently from the shipping one" >&2
        exit 1
    fi
    figures "$c" >"$work/$c.rows"
done

labels="$work/labels"
printf '%s\n' "1 advanceSmoothers" "2 readInput: input, peak" "3 followEnvelopes" "4 splitField" \
    "5 beginSample: bands, loads" "6 followTransients" "7 selectRange" "9 addNoise (filters: passes)" "10 saturate" \
    "11 tone: phase, sine, add" "   of which libm sinf" "12 addEchoes (no run)" "13 widen" "14 blockDc" "15 mixOutput: mix" \
    "passes (echo runs inline)" "updateControl (every 32)" "processActive" "limitOutput" \
    "rest: setParameters, calls" "total, stages out of line" "total, shipping (inlined)" \
    "  inlined: processSubBlock" "  inlined: updateControl" "  inlined: limitOutput" >"$labels"

echo "Instructions per stereo frame at 48 kHz, $seconds s per case after 1 s of settling (callgrind)"
paste -d '|' "$labels" "$work/tension.rows" "$work/signature.rows" "$work/idle.rows" | awk -F '|' '
    BEGIN { printf "%-28s %19s %19s %19s\n", "stage", "Tension Hard a=1", "Signature Hard a=1", "settled a=0" }
    NR == 1 { for (c = 2; c <= 4; ++c) total[c] = 0 }
    { for (c = 2; c <= 4; ++c) v[NR, c] = $c; label[NR] = $1; if ($1 ~ /^total, stages/) for (c = 2; c <= 4; ++c) total[c] = $c }
    END {
        for (i = 1; i <= NR; ++i)
        {
            if (label[i] ~ /^total/ || label[i] ~ /^  inlined/)
            {
                if (label[i] ~ /^total, stages/) print ""
                if (label[i] ~ /^total, shipping/) shipping = v[i, 2]
                printf "%-28s %19s %19s %19s\n", label[i], sprintf("%.1f", v[i, 2]), sprintf("%.1f", v[i, 3]), sprintf("%.1f", v[i, 4])
                continue
            }
            line = sprintf("%-28s", label[i])
            for (c = 2; c <= 4; ++c)
                line = line sprintf(" %11.1f %6s", v[i, c], total[c] > 0 ? sprintf("%5.1f%%", 100 * v[i, c] / total[c]) : "-")
            print line
        }
        if (shipping > 0)
            printf "\nThe out-of-line stages add %.0f%% to Tension (calls, and values passed through memory).\n", 100 * (total[2] / shipping - 1)
    }'
