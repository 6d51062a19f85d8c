#!/usr/bin/env bash
# lv2ls lists the built bundle under our URI; lv2info shows its name and vendor; the bundle's
# data, parsed as RDF, declares the five parameters with their labels and the choices'
# labels as enumerations (this lilv's lv2info does not print lv2:Parameter properties).
set -euo pipefail
bundle="$(cd "$1" && pwd)"
uri="$2"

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

triples="$(serdi -i turtle -o ntriples "$bundle/dsp.ttl")"
lv2='http://lv2plug.in/ns/lv2core#'
rdfs='http://www.w3.org/2000/01/rdf-schema#'
for pair in amount:Amount mode:Mode preset:Preset field:Field range:Range; do
    id="${pair%%:*}"; label="${pair##*:}"
    check "$triples" "^<$uri:$id> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <${lv2}Parameter> \\.$" "$id is an lv2:Parameter"
    check "$triples" "^<$uri:$id> <${rdfs}label> \"$label\" \\.$" "$id labelled $label"
done
for id in mode preset field range; do
    check "$triples" "^<$uri:$id> <${lv2}portProperty> <${lv2}enumeration> \\.$" "$id is an enumeration"
done
for label in Hard Soft Signature Clear Air Wide Tension Impulse "Sub Rise" "Top End" Full Mono Stereo Low Mid High; do
    check "$triples" "<${rdfs}label> \"$label\" \\.$" "scale point $label"
done
exit $fail
