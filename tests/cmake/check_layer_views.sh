#!/usr/bin/env bash
# check_layer_views.sh LAYERS: each level's include root (a folder of links, one per level it
# stands on) holds what the level may include and nothing above it. Each row: the level, a header
# named from the repository's root, and whether an #include of it compiles there.
set -uo pipefail
layers="$1"
failed=0
while read -r level header allowed; do
    [[ -z "$level" ]] && continue
    if [[ -e "$layers/$level/$header" ]]; then found=yes; else found=no; fi
    if [[ "$found" != "$allowed" ]]; then
        echo "$level: #include \"$header\" $([[ $found == yes ]] && echo compiles || echo does not compile), expected the opposite" >&2
        failed=1
    fi
done <<'ROWS'
vexo_engine             engine/VexoEngine.h          yes
vexo_engine             processor/ParameterInfo.h    no
vexo_processor_core     engine/RoundHalfToEven.h     yes
vexo_processor_core     gui/Theme.h                  no
vexo_gui                engine/RoundHalfToEven.h     yes
vexo_gui                processor/ParameterInfo.h    no
vexo_hub                gui/Theme.h                  yes
vexo_hub                processor/PluginProcessor.h  no
vexo_hub                editor/EditorComponent.h     no
vexo_editor             processor/PluginProcessor.h  yes
vexo_editor             lv2/Lv2Ports.h               no
vexo_lv2_core           lv2/Lv2Ports.h               yes
vexo_lv2_core           processor/StateBlob.h        yes
vexo_lv2_core           lv2/ui/Lv2Ui.h               no
vexo_lv2_core           editor/EditorComponent.h     no
vexo_lv2_ui_core        lv2/ui/Lv2Ui.h               yes
vexo_lv2_ui_core        lv2/Lv2Ports.h               yes
vexo_lv2_ui_core        editor/VexoPlugin.h          yes
ROWS
exit "$failed"
