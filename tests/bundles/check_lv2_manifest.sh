#!/usr/bin/env bash
# check_lv2_manifest.sh BUNDLE URI EMAIL VERSION
# lv2ls lists the built bundle under our URI; lv2info shows its name, vendor and e-mail; the
# bundle's data, parsed as RDF, declares the five parameters with their labels, every choice as
# an integer enumeration whose scale points sit at the plain index values with the right labels,
# the amount's "%" unit, the version, and no preset without a name (this lilv's lv2info does not
# print lv2:Parameter properties, so those are read from the triples).
set -euo pipefail
bundle="$(cd "$1" && pwd)"
uri="$2"
email="$3"
version="$4"

export LV2_PATH="$(dirname "$bundle")"
lv2ls | grep -qxF "$uri" || { echo "lv2ls does not list $uri"; lv2ls; exit 1; }

fail=0
check() { # text, pattern, what
    if ! grep -qE -- "$2" <<<"$1"; then
        echo "missing: $3"
        fail=1
    fi
}

info="$(lv2info "$uri")"
check "$info" "Name: +Vexo1$" "name Vexo1"
check "$info" "Author: +KELMAR$" "vendor KELMAR"
check "$info" "Author Email: +mailto:${email//./\\.}$" "author e-mail mailto:$email"

triples="$(serdi -i turtle -o ntriples "$bundle/dsp.ttl")"
lv2='http://lv2plug.in/ns/lv2core#'
rdfs='http://www.w3.org/2000/01/rdf-schema#'
rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'
units='http://lv2plug.in/ns/extensions/units#'
xsd='http://www.w3.org/2001/XMLSchema#'
for pair in amount:Amount mode:Mode preset:Preset field:Field range:Range; do
    id="${pair%%:*}"; label="${pair##*:}"
    check "$triples" "^<$uri:$id> <${rdf}type> <${lv2}Parameter> \\.$" "$id is an lv2:Parameter"
    check "$triples" "^<$uri:$id> <${rdfs}label> \"$label\" \\.$" "$id labelled $label"
done

# Every choice: an integer enumeration from 0 to N-1 whose scale points are exactly its labels
# at 0, 1, ... N-1, in order.
declare -A choices=(
    [mode]="Hard|Soft"
    [preset]="Signature|Clear|Air|Wide|Tension|Impulse|Sub Rise|Top End"
    [field]="Full|Mono|Stereo"
    [range]="Full|Low|Mid|High"
)
# "id|label|value" for every scale point in the data.
published="$(awk -v base="<$uri:" '
    { s = $1; p = $2; o = $0; sub(/^[^ ]+ [^ ]+ /, "", o); sub(/ \.$/, "", o) }
    p == "<http://lv2plug.in/ns/lv2core#scalePoint>" && index(s, base) == 1 { owner[o] = substr(s, length(base) + 1, length(s) - length(base) - 1) }
    p == "<http://www.w3.org/2000/01/rdf-schema#label>" { label[s] = o }
    p == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>" { value[s] = o }
    END { for (n in owner) { l = label[n]; gsub(/^"|"$/, "", l); print owner[n] "|" l "|" value[n] } }
' <<<"$triples" | sort)"
expected=""
for id in "${!choices[@]}"; do
    IFS='|' read -r -a labels <<<"${choices[$id]}"
    for k in "${!labels[@]}"; do
        expected+="$id|${labels[$k]}|\"$k\"^^<${xsd}integer>"$'\n'
    done
    check "$triples" "^<$uri:$id> <${lv2}portProperty> <${lv2}enumeration> \\.$" "$id is an enumeration"
    check "$triples" "^<$uri:$id> <${lv2}portProperty> <${lv2}integer> \\.$" "$id is an integer"
    check "$triples" "^<$uri:$id> <${lv2}minimum> \"0\"\\^\\^<${xsd}integer> \\.$" "$id minimum 0"
    check "$triples" "^<$uri:$id> <${lv2}maximum> \"$(( ${#labels[@]} - 1 ))\"\\^\\^<${xsd}integer> \\.$" "$id maximum ${#labels[@]}-1"
done
expected="$(sort <<<"${expected%$'\n'}")"
if [ "$published" != "$expected" ]; then
    echo "scale points differ (< published, > expected):"
    diff <(echo "$published") <(echo "$expected") || true
    fail=1
fi

# The amount: a plain 0..1 value whose unit shows as "%", one unit being 100 percent.
unit="$(awk -v s="<$uri:amount>" '$1 == s && $2 == "<http://lv2plug.in/ns/extensions/units#unit>" { print $3 }' <<<"$triples")"
if [ -z "$unit" ]; then
    echo "missing: amount has a unit"
    fail=1
else
    check "$triples" "^$unit <${units}symbol> \"%\" \\.$" "amount's unit symbol %"
    conversion="$(awk -v s="$unit" '$1 == s && $2 == "<http://lv2plug.in/ns/extensions/units#conversion>" { print $3 }' <<<"$triples")"
    check "$triples" "^${conversion:-none} <${units}to> <${units}pc> \\.$" "amount's unit converts to percent"
    check "$triples" "^${conversion:-none} <${units}factor> \"100\"\\^\\^<${xsd}integer> \\.$" "amount's unit factor 100"
fi

# The version: lv2:minorVersion and lv2:microVersion of MAJOR.MINOR.MICRO, and the release's revision.
IFS='.' read -r _ minor micro <<<"$version"
check "$triples" "^<$uri> <${lv2}minorVersion> \"$minor\"\\^\\^<${xsd}integer> \\.$" "minor version $minor"
check "$triples" "^<$uri> <${lv2}microVersion> \"$micro\"\\^\\^<${xsd}integer> \\.$" "micro version $micro"
check "$triples" "<http://usefulinc.com/ns/doap#revision> \"${version//./\\.}\" \\.$" "release $version"
check "$triples" "<http://xmlns.com/foaf/0.1/mbox> <mailto:${email//./\\.}> \\.$" "maintainer's mailto:$email"

# No preset without a name: every pset:Preset of the manifest has a non-empty label.
nameless="$(serdi -i turtle -o ntriples "$bundle/manifest.ttl" | awk '
    { o = $0; sub(/^[^ ]+ [^ ]+ /, "", o); sub(/ \.$/, "", o) }
    $2 == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>" && o == "<http://lv2plug.in/ns/ext/presets#Preset>" { preset[$1] = 1 }
    $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" && o !~ /^"[ \t]*"$/ { named[$1] = 1 }
    END { for (p in preset) if (! (p in named)) print p }
')"
if [ -n "$nameless" ]; then
    echo "presets without a name: $nameless"
    fail=1
fi

exit $fail
