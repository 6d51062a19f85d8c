// The Hard/Soft selector's own layout: the title row and its two cells at every size, the empty
// ones left out of the debug overlay. What it shares with the Field and Range selectors is
// tested over all three in SegmentedSelectorTests.cpp.

#include "SelectorProbes.h"

#include "editor/ModeSelector.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using SelectorProbes::debugRects;
    using Rect = juce::Rectangle<int>;
}

//==============================================================================
TEST (ModeSelectorLayout, RowsAndCellsFollowTheSize)
{
    struct Case
    {
        int width, height;
        std::vector<Rect> expected; // title, left cell, right cell, the empty ones left out
    };

    const Case cases[] {
        { 160, 48, { { 0, 0, 160, 16 }, { 0, 20, 78, 28 }, { 82, 20, 78, 28 } } },
        // 80.5 goes to the even 80: the right cell takes the odd pixel.
        { 161, 48, { { 0, 0, 161, 16 }, { 0, 20, 78, 28 }, { 82, 20, 79, 28 } } },
        // The editor's slot.
        { 260, 48, { { 0, 0, 260, 16 }, { 0, 20, 128, 28 }, { 132, 20, 128, 28 } } },
        { 160, 100, { { 0, 0, 160, 16 }, { 0, 20, 78, 28 }, { 82, 20, 78, 28 } } },
        { 160, 30, { { 0, 0, 160, 16 }, { 0, 20, 78, 10 }, { 82, 20, 78, 10 } } },
        { 160, 18, { { 0, 0, 160, 16 } } },
        { 160, 10, { { 0, 0, 160, 10 } } },
        { 6, 48, { { 0, 0, 6, 16 }, { 0, 20, 1, 28 }, { 5, 20, 1, 28 } } },
        { 4, 48, { { 0, 0, 4, 16 } } },
        { 0, 0, {} },
    };

    VexoAudioProcessor processor;
    for (const auto& c : cases)
    {
        ModeSelector selector (processor.getValueTreeState());
        selector.setSize (c.width, c.height);
        EXPECT_EQ (debugRects (selector), c.expected) << c.width << " x " << c.height;
    }
}
