#!/usr/bin/env bash
# Whether the update check is in the built binaries, as the build's VEXO_UPDATE_CHECK switch
# says: with ON its code and its manifest address are in every binary that holds the editor;
# with OFF there is no trace of either, and no HTTP library is linked.
#   check_update_check_symbols.sh ON|OFF BINARY...
set -uo pipefail
mode="$1"
shift
failed=0
for binary in "$@"; do
    [ -f "$binary" ] || { echo "FAIL: no $binary"; failed=1; continue; }
    symbols="$( (nm -C "$binary"; nm -DC "$binary") 2>/dev/null | grep -cE 'UpdateChecker|PluginUpdateInfo|getNetworkPool')"
    texts="$(strings -a "$binary" | grep -cE '/content/plugins/|latestVersion')"
    http="$(readelf -d "$binary" | grep -c 'NEEDED.*libcurl')"
    name="$(basename "$binary")"
    if [ "$mode" = ON ]; then
        [ "$symbols" -gt 0 ] && [ "$texts" -gt 0 ] || { echo "FAIL: $name: the update check is missing ($symbols symbols, $texts texts)"; failed=1; }
    else
        [ "$symbols" -eq 0 ] || { echo "FAIL: $name: $symbols update-check symbols"; (nm -C "$binary"; nm -DC "$binary") 2>/dev/null | grep -E 'UpdateChecker|PluginUpdateInfo|getNetworkPool' | head -5; failed=1; }
        [ "$texts" -eq 0 ] || { echo "FAIL: $name: the manifest's address or keys are in it"; failed=1; }
        [ "$http" -eq 0 ] || { echo "FAIL: $name: links libcurl"; failed=1; }
    fi
    echo "$name: $symbols update-check symbols, $texts manifest texts, libcurl linked: $http"
done
exit "$failed"
