#!/usr/bin/env bash
# Configure and build everything into build/ (Release). Extra arguments go to CMake's configure step.
# VEXO_BUILD_DIR picks another tree, VEXO_BUILD_TARGETS (space-separated) builds only those targets,
# VEXO_JOBS the number of parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXO_BUILD_DIR:-$root/build}"

# ccache keys on paths relative to the checkout, so fresh clones reuse earlier builds.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# shellcheck source=build-generator.sh
. "$root/scripts/build-generator.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
targets=()
for t in ${VEXO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "${VEXO_JOBS:-$(nproc)}" "${targets[@]}"
