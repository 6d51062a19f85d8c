#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it (Debian's
# clang-format-14, dry run). With --fix, formats those files in place instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format="$(command -v clang-format-14 || true)"
[ -n "$format" ] || { echo "check-format: clang-format-14 is missing (scripts/setup.sh installs it)" >&2; exit 1; }

# The tracked sources; without git (a copied tree), the sources of the project's own folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find engine processor lv2 editor hub resources tools tests bench fuzz \
                             -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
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
