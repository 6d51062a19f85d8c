// The Field and Range selectors' own cases: any number of choices splits the row with four-pixel
// gaps (empty cells listed too), and a selector without choices keeps to the first. What they
// share with the Mode selector is tested over all three in SegmentedSelectorTests.cpp.

#include "SelectorProbes.h"

#include "editor/FocusSelector.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using SelectorProbes::debugRects;
    using Rect = juce::Rectangle<int>;

    const juce::String rangeHelp { "Which band the effect hits." };
}

//==============================================================================
TEST (FocusSelectorLayout, CellsSplitTheRowWithFourPixelGaps)
{
    struct Case
    {
        juce::StringArray choices;
        int width, height;
        std::vector<Rect> expected; // title if not empty, then every cell, empty ones too
    };

    const juce::StringArray three { "Full", "Mono", "Stereo" };
    const juce::StringArray four { "Full", "Low", "Mid", "High" };

    const Case cases[] {
        // Edges at 0, 50, 100, 150, 200: the outer cells keep the two pixels the inner ones give up.
        { four, 200, 48, { { 0, 0, 200, 16 }, { 0, 20, 48, 28 }, { 52, 20, 46, 28 }, { 102, 20, 46, 28 }, { 152, 20, 48, 28 } } },
        // Edges at 0, 33, 67, 100.
        { three, 100, 48, { { 0, 0, 100, 16 }, { 0, 20, 31, 28 }, { 35, 20, 30, 28 }, { 69, 20, 31, 28 } } },
        // The editor's slots: edges at 0, 87, 173, 260 and at 0, 65, 130, 195, 260.
        { three, 260, 48, { { 0, 0, 260, 16 }, { 0, 20, 85, 28 }, { 89, 20, 82, 28 }, { 175, 20, 85, 28 } } },
        { four, 260, 48, { { 0, 0, 260, 16 }, { 0, 20, 63, 28 }, { 67, 20, 61, 28 }, { 132, 20, 61, 28 }, { 197, 20, 63, 28 } } },
        // Edges at 0, 2 (1.5 to even), 3, 4 (4.5 to even), 6: every cell is squeezed to nothing.
        { four, 6, 48, { { 0, 0, 6, 16 }, { 0, 20, 0, 28 }, { 4, 20, 0, 28 }, { 5, 20, 0, 28 }, { 6, 20, 0, 28 } } },
        { three, 100, 30, { { 0, 0, 100, 16 }, { 0, 20, 31, 10 }, { 35, 20, 30, 10 }, { 69, 20, 31, 10 } } },
        { three, 100, 0, { { 0, 0, 31, 0 }, { 35, 0, 30, 0 }, { 69, 0, 31, 0 } } },
        { { "Only" }, 100, 48, { { 0, 0, 100, 16 }, { 0, 20, 100, 28 } } },
        { {}, 100, 48, { { 0, 0, 100, 16 } } },
    };

    VexoAudioProcessor processor;
    for (const auto& c : cases)
    {
        FocusSelector selector (processor.getValueTreeState(), VexoParameters::range, "Range", c.choices, rangeHelp);
        selector.setSize (c.width, c.height);
        EXPECT_EQ (debugRects (selector), c.expected) << c.choices.size() << " cells, " << c.width << " x " << c.height;
    }
}

TEST (FocusSelectorSelection, NoChoicesMeansTheFirst)
{
    VexoAudioProcessor processor;
    FocusSelector empty (processor.getValueTreeState(), VexoParameters::field, "Field", {}, "Full, the center, or the sides.");
    empty.setSelectedIndex (2);
    EXPECT_EQ (empty.getSelectedIndex(), 0);
}
