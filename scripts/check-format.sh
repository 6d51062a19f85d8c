#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it (the release's
# clang-format: 19 on Debian 13, 14 on Debian 12, dry run; .clang-format pins every option whose
# default differs between them, so both give the same verdict). With --fix, formats those files in
# place instead. VEXO_CLANG_FORMAT names another clang-format.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=debian-release.sh
. "$root/scripts/debian-release.sh"
format="${VEXO_CLANG_FORMAT:-}"
if [ -z "$format" ]; then
    [ -n "$VEXO_CLANG" ] || { echo "check-format: $VEXO_SYSTEM is neither Debian 13 nor 12; set VEXO_CLANG_FORMAT to a clang-format 14 to 19" >&2; exit 1; }
    format="$(command -v "clang-format-$VEXO_CLANG" || true)"
    [ -n "$format" ] || { echo "check-format: clang-format-$VEXO_CLANG is missing (scripts/setup.sh installs it)" >&2; exit 1; }
fi

# The tracked sources; without git (a copied tree), every source outside the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . \( -path './build*' -o -path ./out -o -path ./.git \) -prune -o -type f \
                             \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no sources found" >&2; exit 1; }
if [ "${1:-}" = "--fix" ]; then
    "$format" -i "${files[@]}"
    exit 0
fi

if ! "$format" --dry-run -Werror "${files[@]}"; then
    echo "check-format: the files above are not formatted; run scripts/check-format.sh --fix" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
