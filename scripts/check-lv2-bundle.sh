#!/usr/bin/env bash
# check-lv2-bundle.sh BUNDLE URI: an LV2 bundle is whole. Every file its manifest names is in it,
# the plug-in has its UI, and lilv (as every LV2 host reads it) loads the bundle without a word on
# stderr. The main job runs it on the bundle it installed; the tests run it on the built one.
set -euo pipefail
bundle="$(cd "$1" && pwd)"
uri="$2"
failed=0

# The manifest's references, resolved against the bundle: every file:// IRI in it.
base="file://$bundle/"
while read -r file; do
    if [[ ! -e "$file" ]]; then
        echo "$bundle/manifest.ttl names ${file#"$bundle"/}, which is not in the bundle" >&2
        failed=1
    fi
done < <(serdi -i turtle -o ntriples "$bundle/manifest.ttl" "$base" | grep -o "<file://[^>]*>" | sed 's|^<file://||; s|>$||' | sort -u)

# lilv sees this bundle alone, through a folder of its own holding a link to it.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/lv2"
ln -s "$bundle" "$work/lv2/$(basename "$bundle")"
if ! LV2_PATH="$work/lv2" lv2info "$uri" >"$work/out" 2>"$work/err"; then
    echo "lv2info $uri failed on $bundle" >&2
    failed=1
fi
if [[ -s "$work/err" ]]; then
    echo "lv2info on $bundle printed on stderr:" >&2
    cat "$work/err" >&2
    failed=1
fi
if ! grep -q "Binary: *file://.*_ui\.so" "$work/out"; then
    echo "$bundle declares no UI binary: the plug-in would open without its editor" >&2
    failed=1
fi
exit "$failed"
