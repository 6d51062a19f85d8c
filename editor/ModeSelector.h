#pragma once

#include "SegmentedSelector.h"

/** The Hard/Soft switch: a "Mode" title above two cells that set the "mode" parameter. While the
    mouse rests on a cell, the tooltip describes that mode. Leaving the control, or dragging off
    it, drops a press; a disabled switch ignores the pointer. */
class ModeSelector : public SegmentedSelector
{
public:
    explicit ModeSelector (juce::AudioProcessorValueTreeState& state);
};
