#pragma once

#include "SegmentedSelector.h"

/** The Field and Range switches: a segmented switch for one choice parameter with a fixed
    tooltip. Hover is tracked while disabled, and a press survives leaving the control: the
    release decides, wherever it happens. The editor builds one for "field" and one for "range". */
class FocusSelector : public SegmentedSelector
{
public:
    FocusSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                   const juce::String& title, const juce::StringArray& choices, const juce::String& tooltip);
};
