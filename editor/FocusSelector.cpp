/*
 * Sets up a segmented switch for one choice parameter by handing the base class its pointer rules,
 * then adding a tooltip and a hand cursor.
 */
#include "FocusSelector.h"

namespace
{
    SegmentedSelector::PointerRules focusRules()
    {
        // Rules not set here keep the defaults of the base class.
        SegmentedSelector::PointerRules rules;
        rules.hoverWhileDisabled = true;
        rules.pressSurvivesLeaving = true;
        rules.listsEmptyCells = true;
        return rules;
    }
}

FocusSelector::FocusSelector (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterIdToUse,
                              const juce::String& titleToUse, const juce::StringArray& choicesToUse, const juce::String& tooltip)
    : SegmentedSelector (parameters, parameterIdToUse, titleToUse, choicesToUse, focusRules())
{
    setTooltip (tooltip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
