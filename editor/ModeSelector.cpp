/*
 * Sets up the SegmentedSelector base as a two-cell switch, handing it the parameter, the cell
 * labels and pointer rules that carry the tooltip callback.
 */
#include "ModeSelector.h"

#include "engine/FactoryPresets.h"
#include "processor/ParameterLayout.h"

namespace
{
    // Indices follow the order of the labels given to the constructor; any other index yields an
    // empty string.
    juce::String describeMode (int cell)
    {
        switch (cell)
        {
            case 0: return "Resonant, driven, wide.";
            case 1: return "Smooth, clean, restrained.";
            default: return {};
        }
    }

    SegmentedSelector::PointerRules modeRules()
    {
        SegmentedSelector::PointerRules rules;
        rules.hoverWhileDisabled = false;
        rules.pressSurvivesLeaving = false;
        rules.cellTooltip = describeMode;
        return rules;
    }
}

ModeSelector::ModeSelector (juce::AudioProcessorValueTreeState& parameters)
    : SegmentedSelector (parameters, VexoParameters::mode, "Mode",
                         { FactoryPresets::getModeName (0), FactoryPresets::getModeName (1) }, modeRules())
{
}
