#!/usr/bin/env bash
# check_lv2_manifest_rejects_juce_data.sh BUNDLE URI EMAIL VERSION JUCE_LV2_HELPER
# The check of the LV2 data must fail on the data as JUCE writes it: a copy of the bundle gets
# JUCE's own Turtle back (its helper, run on the copy) and check_lv2_manifest.sh must report
# the normalised scale points, the missing integer property and unit, the empty e-mail and the
# nameless preset.
set -euo pipefail
bundle="$(cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$bundle" "$work/"
copy="$work/$(basename "$bundle")"
"$5" "$copy/$(basename "$(ls "$copy"/*.so)")"

if report="$("$here/check_lv2_manifest.sh" "$copy" "$2" "$3" "$4")"; then
    echo "the check passed JUCE's own data"
    exit 1
fi

fail=0
for expected in "scale points differ" "field|Mono|\"0.5\"" "missing: mode is an integer" "missing: amount has a unit" \
                "missing: author e-mail" "presets without a name: <$2:preset1>"; do
    if ! grep -qF -- "$expected" <<<"$report"; then
        echo "not reported: $expected"
        fail=1
    fi
done
[ $fail -eq 0 ] || echo "$report"
exit $fail
