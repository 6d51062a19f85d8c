#!/usr/bin/env bash
# Speed of vexo1-render for the whole process (start, read, render, write), side by side with
# a plain sox copy of the same file as the I/O baseline, in one run. Not a test: figures only.
# 60 s of stereo 48 kHz pink noise at amount 1 (every stage active), best of RUNS runs each.
# Wall time is what a user waits; CPU time (user + system) is what the job costs when other
# work shares the cores.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
render="${VEXO_RENDER:-$root/build/tools/render/vexo1-render}"
runs="${RUNS:-5}"
seconds=60

[ -x "$render" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
for tool in sox /usr/bin/time taskset; do
    command -v "$tool" >/dev/null || { echo "$tool missing: run scripts/setup.sh" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sox -n -r 48000 -c 2 -b 24 "$work/in.wav" synth "$seconds" pinknoise vol 0.5

# Prints "wall cpu" in seconds for the run with the least wall time.
best() {
    local bestWall="" bestCpu=""
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1
        read -r wall user sys < "$work/time"
        if [ -z "$bestWall" ] || awk -v a="$wall" -v b="$bestWall" 'BEGIN { exit !(a < b) }'; then
            bestWall=$wall
            bestCpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
        fi
    done
    echo "$bestWall $bestCpu"
}

row() {
    awk -v name="$1" -v wall="$2" -v cpu="$3" -v s="$seconds" 'BEGIN {
        printf "%-40s %7.2f s wall %7.0f x realtime   %7.2f s CPU %7.0f x realtime\n",
               name, wall, s / (wall > 0 ? wall : 0.01), cpu, s / (cpu > 0 ? cpu : 0.01) }'
}

echo "60 s stereo 48 kHz 24-bit pink noise, best of $runs, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
row "sox copy (I/O baseline)" $(best sox "$work/in.wav" "$work/copy.wav")
row "vexo1-render --amount 1" $(best "$render" "$work/in.wav" -o "$work/out.wav" --amount 1 -q)
row "vexo1-render --amount 0" $(best "$render" "$work/in.wav" -o "$work/out.wav" --amount 0 -q)
row "vexo1-render --amount 1 --png" $(best "$render" "$work/in.wav" -o "$work/out.wav" --amount 1 --png "$work/out.png" -q)
row "vexo1-render Tension Hard 1" $(best "$render" "$work/in.wav" -o "$work/out.wav" --preset Tension --mode Hard --amount 1 -q)
row "vexo1-render --amount 1 --json" $(best "$render" "$work/in.wav" -o "$work/out.wav" --amount 1 --json -q)

# A batch of eight one-minute files on one core (taskset) and on two, in the same run: the
# two-core wall time as a share of the one-core time (0.5 would be perfect sharing). -j 1 on
# two cores shows what the render's own reading and writing threads already overlap. The batch
# runs twice: in memory (/dev/shm), which measures the renderer, and on the disk. On the disk the
# kernel writes the outputs back on whichever core is free, and in the one-core run (the only
# one pinned) that is always the other core, so the disk ratio counts that help on one side only.
runs="${BATCH_RUNS:-3}"
seconds=60
batchRows() # folder label
{
    local dir="$1/batch" oneWall oneCpu serialWall serialCpu twoWall twoCpu
    mkdir -p "$dir/in"
    for i in 1 2 3 4 5 6 7 8; do
        sox -n -r 48000 -c 2 -b 24 "$dir/in/take$i.wav" synth "$seconds" pinknoise vol 0.5
    done
    local batch=("$render" "$dir/in" -O "$dir/out" --amount 1 -q)
    read -r oneWall oneCpu < <(best taskset -c 0 "${batch[@]}" -j 1)
    read -r serialWall serialCpu < <(best "${batch[@]}" -j 1)
    read -r twoWall twoCpu < <(best "${batch[@]}" -j 2)
    rm -rf "$dir"
    seconds=$((8 * 60)) row "batch 8 x 60 s $2, one core" "$oneWall" "$oneCpu"
    seconds=$((8 * 60)) row "batch 8 x 60 s $2, 2 cores -j 1" "$serialWall" "$serialCpu"
    seconds=$((8 * 60)) row "batch 8 x 60 s $2, 2 cores -j 2" "$twoWall" "$twoCpu"
    awk -v a="$twoWall" -v b="$oneWall" -v where="$2" \
        'BEGIN { printf "batch %s on two cores / on one core: %.2f of the one-core wall time (target <= 0.60)\n", where, a / b }'
}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    memory="$(mktemp -d /dev/shm/vexo1-bench.XXXXXX)"
    trap 'rm -rf "$work" "$memory"' EXIT
    batchRows "$memory" "in memory"
fi
batchRows "$work" "on disk"
