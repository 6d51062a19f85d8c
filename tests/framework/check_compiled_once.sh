#!/usr/bin/env bash
# The framework is compiled once: each module's sources are compiled by the framework's own
# libraries and by nothing else (not by the plug-in's shared code, a format, a tool or a test).
# juce_core is in vexo_framework_core and, without the network code, in vexo_framework_headless;
# the events and the data structures, which the network switch does not reach, are compiled once
# (vexo_framework_events) for both; every other module is in vexo_framework alone. The plug-in
# client's format wrappers are the formats' own. Reads the generated build rules of the tree
# (Makefiles or Ninja), so an object left over from an earlier configuration does not count.
#   check_compiled_once.sh BUILD_DIR
set -euo pipefail
build="$1"
mapfile -t rules < <(find "$build" -path '*/CMakeFiles/*.dir/build.make'; [ -f "$build/build.ninja" ] && echo "$build/build.ninja")
[ ${#rules[@]} -gt 0 ] || { echo "no build rules under $build" >&2; exit 1; }

# One line per object: the target that compiles it and the module source (juce_x/juce_x_y.cpp).
objects="$(grep -ho 'CMakeFiles/[A-Za-z0-9_.+-]*\.dir/[^ :]*/juce_[a-z0-9_]*/juce_[A-Za-z0-9_]*\.\(cpp\|c\|mm\)\.o' "${rules[@]}" \
    | sort -u \
    | sed -E 's|^CMakeFiles/([^/]*)\.dir/.*/(juce_[a-z0-9_]*/juce_[A-Za-z0-9_]*\.(cpp\|c\|mm))\.o$|\1 \2|' \
    | grep -v ' juce_audio_plugin_client/' | sort -u)"

failed=0
while read -r module; do
    case $module in
        juce_core) expected="vexo_framework_core vexo_framework_headless" ;;
        juce_events | juce_data_structures) expected="vexo_framework_events" ;;
        *) expected="vexo_framework" ;;
    esac
    for source in $(awk -v m="$module/" 'index($2, m) == 1 { print $2 }' <<<"$objects" | sort -u); do
        actual="$(awk -v s="$source" '$2 == s { print $1 }' <<<"$objects" | sort | xargs)"
        if [ "$actual" != "$(xargs -n1 <<<"$expected" | sort | xargs)" ]; then
            echo "$source is compiled by: $actual (expected: $expected)"
            failed=1
        fi
    done
done < <(awk '{ split($2, p, "/"); print p[1] }' <<<"$objects" | sort -u)

# The check must have seen the framework at all.
grep -q '^vexo_framework juce_gui_basics/juce_gui_basics.cpp$' <<<"$objects" \
    || { echo "no rule compiles juce_gui_basics/juce_gui_basics.cpp in vexo_framework"; failed=1; }
[ $failed -eq 0 ] && echo "every framework module is compiled once ($(wc -l <<<"$objects") objects)"
exit $failed
