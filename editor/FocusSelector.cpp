#include "FocusSelector.h"

namespace
{
    SegmentedSelector::PointerRules focusRules()
    {
        SegmentedSelector::PointerRules rules;
        rules.hoverWhileDisabled = true;
        rules.pressSurvivesLeaving = true;
        rules.listsEmptyCells = true;
        return rules;
    }
}

FocusSelector::FocusSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                              const juce::String& title, const juce::StringArray& choices, const juce::String& tooltip)
    : SegmentedSelector (state, parameterId, title, choices, focusRules())
{
    setTooltip (tooltip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
