#!/usr/bin/env bash
# Builds the Debian package: set-up, the shipped targets only, then cpack. Prints the package's
# path (build/vexo1_<version>_<arch>.deb). Extra arguments go to CMake's configure step, for
# example -DVEXO_UPDATE_CHECK=OFF.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXO_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
VEXO_BUILD_TARGETS="Vexo1_VST3 vexo_lv2 vexo_lv2_ui Vexo1_Standalone vexo1-render vexo1_desktop_files" "$root/scripts/build.sh" "$@"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/vexo1_*.deb
