// The Hard/Soft selector driven with real mouse events: its layout, which cell a point hits,
// the tooltips, the one write a click makes with its callbacks in order, the clicks that must
// change nothing, and the colours of every state.

#include "SelectorProbes.h"

#include "editor/ModeSelector.h"
#include "gui/Theme.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using namespace SelectorProbes;
    using namespace HeadlessTest;
    using Rect = juce::Rectangle<int>;

    const juce::String hardTip { "Resonant, driven, wide." };
    const juce::String softTip { "Smooth, clean, restrained." };

    // A mid grey that every colour of the cell table stands apart from.
    const juce::Colour canvas { 0xFF909090 };

    const juce::Point<float> onHard { 20.0f, 34.0f };
    const juce::Point<float> onSoft { 140.0f, 34.0f };
    const juce::Point<float> onTitle { 20.0f, 8.0f };

    const Rect hardCell { 0, 20, 78, 28 };
    const Rect softCell { 82, 20, 78, 28 };

    /** A selector of 160 × 48 on a real processor, its callbacks written into one log. */
    struct ModeBench
    {
        ModeBench()
        {
            selector.setSize (160, 48);
            selector.onGestureStart = [this] { log.add ("start"); };
            selector.onSelectionChanged = [this] (int index) { log.add ("changed " + juce::String (index)); };
            selector.onGestureEnd = [this] { log.add ("end"); };
        }

        juce::RangedAudioParameter& modeParameter() { return *processor.getValueTreeState().getParameter (VexoParameters::mode); }

        VexoAudioProcessor processor;
        ModeSelector selector { processor.getValueTreeState() };
        HeadlessWindow mouse { selector };
        HostListener host { modeParameter() };
        juce::StringArray log;
    };

    struct ModeSelectorTest : ::testing::Test, ModeBench
    {};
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

TEST (ModeSelectorLayout, DebugRectsAreAppended)
{
    VexoAudioProcessor processor;
    ModeSelector selector (processor.getValueTreeState());
    selector.setSize (160, 48);

    juce::Array<Rect> rects { Rect (1, 2, 3, 4) };
    selector.collectDebugRects (rects);
    ASSERT_EQ (rects.size(), 4);
    EXPECT_EQ (rects[0], Rect (1, 2, 3, 4));
}

//==============================================================================
TEST_F (ModeSelectorTest, ThePointerPicksTheHalfOfTheCellRowItIsIn)
{
    struct Case
    {
        int width;
        juce::Point<float> point;
        juce::String tooltip;
    };

    const Case cases[] {
        { 160, { 0.0f, 20.0f }, hardTip },
        { 160, { 79.9f, 47.4f }, hardTip }, // the gap's left half belongs to Hard
        { 160, { 80.0f, 20.0f }, softTip },
        { 160, { 159.0f, 47.0f }, softTip },
        { 160, { 160.0f, 30.0f }, {} }, // right and bottom edges are outside
        { 160, { 100.0f, 48.0f }, {} },
        { 160, { 10.0f, 19.9f }, {} }, // the gap under the title
        { 160, { 10.0f, 5.0f }, {} },
        { 161, { 80.9f, 30.0f }, hardTip }, // 80 × 2 / 161 is still below 1
        { 161, { 81.0f, 30.0f }, softTip },
    };

    for (const auto& c : cases)
    {
        selector.setSize (c.width, 48);
        mouse.moveOutside();
        mouse.move (c.point);
        EXPECT_EQ (selector.getTooltip(), c.tooltip) << c.width << " wide at " << c.point.toString();
        const bool inRow = c.tooltip.isNotEmpty();
        EXPECT_EQ (selector.getMouseCursor() == juce::MouseCursor::PointingHandCursor, inRow) << c.point.toString();
    }
}

TEST_F (ModeSelectorTest, TheTooltipDescribesTheModeUnderThePointer)
{
    EXPECT_EQ (selector.getTooltip(), juce::String());
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::NormalCursor);

    mouse.move (onHard);
    EXPECT_EQ (selector.getTooltip(), hardTip);
    mouse.move (onSoft);
    EXPECT_EQ (selector.getTooltip(), softTip);
    mouse.move (onTitle);
    EXPECT_EQ (selector.getTooltip(), juce::String());
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::NormalCursor);

    mouse.move (onSoft);
    mouse.moveOutside();
    EXPECT_EQ (selector.getTooltip(), juce::String());
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

//==============================================================================
TEST_F (ModeSelectorTest, AClickOnTheOtherCellWritesTheModeBetweenTheGestureCallbacks)
{
    // The host's view goes into the same log, so the order of everything is visible.
    struct Logger : juce::AudioProcessorParameter::Listener
    {
        explicit Logger (juce::StringArray& l) : log (l) {}
        void parameterValueChanged (int, float v) override { log.add ("host " + juce::String (v, 1)); }
        void parameterGestureChanged (int, bool) override { log.add ("host gesture"); }
        juce::StringArray& log;
    } logger (log);
    modeParameter().addListener (&logger);

    mouse.click (onSoft);
    EXPECT_EQ (log, juce::StringArray ({ "start", "host 1.0", "changed 1", "end" }));
    EXPECT_EQ (modeParameter().getValue(), 1.0f);
    EXPECT_EQ (waitForTreeValue (processor.getValueTreeState(), VexoParameters::mode, 1.0), juce::var (1.0));
    EXPECT_EQ (selector.getSelectedIndex(), 1);

    log.clear();
    mouse.click (onHard);
    EXPECT_EQ (log, juce::StringArray ({ "start", "host 0.0", "changed 0", "end" }));
    EXPECT_EQ (modeParameter().getValue(), 0.0f);
    EXPECT_EQ (waitForTreeValue (processor.getValueTreeState(), VexoParameters::mode, 0.0), juce::var (0.0));
    EXPECT_EQ (selector.getSelectedIndex(), 0);

    modeParameter().removeListener (&logger);

    // A single host-notifying write each time, never a host gesture of its own.
    EXPECT_EQ (host.values, (std::vector<float> { 1.0f, 0.0f }));
    EXPECT_EQ (host.gestures, 0);
}

TEST_F (ModeSelectorTest, AClickWithoutCallbacksStillWrites)
{
    selector.onGestureStart = nullptr;
    selector.onSelectionChanged = nullptr;
    selector.onGestureEnd = nullptr;

    mouse.click (onSoft);
    EXPECT_EQ (modeParameter().getValue(), 1.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 1);
}

TEST (ModeSelectorClicks, ClicksThatMustChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<void (ModeBench&)> act;
    };

    const Case cases[] {
        { "press on Soft, release on Hard", [] (ModeBench& t) { t.mouse.press (onSoft); t.mouse.release (onHard); } },
        { "press on Soft, release outside", [] (ModeBench& t) { t.mouse.press (onSoft); t.mouse.release ({ 140.0f, 60.0f }); } },
        { "press on Soft, release in the gap", [] (ModeBench& t) { t.mouse.press (onSoft); t.mouse.release ({ 140.0f, 18.0f }); } },
        { "press in the title, release on Soft", [] (ModeBench& t) { t.mouse.press (onTitle); t.mouse.release (onSoft); } },
        { "press on Soft, leave, release on Soft", [] (ModeBench& t) { t.mouse.press (onSoft); t.mouse.moveOutside(); t.mouse.release (onSoft); } },
        { "click on the selected Hard", [] (ModeBench& t) { t.mouse.click (onHard); } },
        { "right click on Soft", [] (ModeBench& t) { t.mouse.click (onSoft, juce::ModifierKeys::rightButtonModifier); } },
        { "middle click on Soft", [] (ModeBench& t) { t.mouse.click (onSoft, juce::ModifierKeys::middleButtonModifier); } },
        { "click on Soft while disabled", [] (ModeBench& t) { t.selector.setEnabled (false); t.mouse.click (onSoft); } },
        { "disabled between press and release", [] (ModeBench& t) { t.mouse.press (onSoft); t.selector.setEnabled (false); t.mouse.release (onSoft); } },
    };

    for (const auto& c : cases)
    {
        ModeBench t;
        c.act (t);
        EXPECT_TRUE (t.log.isEmpty()) << c.name << ": " << t.log.joinIntoString (", ");
        EXPECT_TRUE (t.host.values.empty()) << c.name;
        EXPECT_EQ (t.modeParameter().getValue(), 0.0f) << c.name;
        EXPECT_EQ (t.selector.getSelectedIndex(), 0) << c.name;

        // Whatever happened, no cell is left looking pressed once the pointer rests off the cells.
        t.selector.setEnabled (true);
        t.mouse.move (onTitle);
        const auto image = render (t.selector, canvas);
        EXPECT_TRUE (cellShows (image, softCell, canvas, cellLooks().idle)) << c.name;
    }
}

TEST_F (ModeSelectorTest, AParentThatIsDisabledDisablesTheSelector)
{
    juce::Component parent;
    parent.setSize (selector.getWidth(), selector.getHeight());
    parent.addAndMakeVisible (selector);
    mouse.addAndMakeVisible (parent);
    parent.setEnabled (false);

    mouse.move (onSoft);
    mouse.click (onSoft);
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (host.values.empty());
    EXPECT_EQ (selector.getTooltip(), juce::String());
}

TEST_F (ModeSelectorTest, SetSelectedIndexFollowsWithoutCallbacksOrWrites)
{
    const std::pair<int, int> cases[] { { 1, 1 }, { 0, 0 }, { 7, 1 }, { -3, 0 }, { 2, 1 } };
    for (const auto& [index, expected] : cases)
    {
        selector.setSelectedIndex (index);
        EXPECT_EQ (selector.getSelectedIndex(), expected) << index;
    }
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (host.values.empty());
}

//==============================================================================
TEST (ModeSelectorLook, EachStateShowsItsColours)
{
    const auto [idle, selected, selectedPressed, hovered, pressed, disabled] = cellLooks();

    struct Case
    {
        const char* name;
        std::function<void (ModeBench&)> act;
        CellColours hard, soft;
    };

    const Case cases[] {
        { "idle", [] (ModeBench&) {}, selected, idle },
        { "hover on Soft", [] (ModeBench& t) { t.mouse.move (onSoft); }, selected, hovered },
        { "press on Soft", [] (ModeBench& t) { t.mouse.move (onSoft); t.mouse.press (onSoft); }, selected, pressed },
        { "press on the selected Hard", [] (ModeBench& t) { t.mouse.move (onHard); t.mouse.press (onHard); }, selectedPressed, idle },
        { "hover on the selected Hard", [] (ModeBench& t) { t.mouse.move (onHard); }, selected, idle },
        { "Soft selected by a click", [] (ModeBench& t) { t.mouse.click (onSoft); }, idle, selected },
        { "Soft selected from outside", [] (ModeBench& t) { t.selector.setSelectedIndex (1); }, idle, selected },
        { "pointer left", [] (ModeBench& t) { t.mouse.move (onSoft); t.mouse.press (onSoft); t.mouse.moveOutside(); }, selected, idle },
    };

    for (const auto& c : cases)
    {
        ModeBench t;
        c.act (t);
        const auto image = render (t.selector, canvas);
        EXPECT_TRUE (cellShows (image, hardCell, canvas, c.hard)) << c.name << ", Hard";
        EXPECT_TRUE (cellShows (image, softCell, canvas, c.soft)) << c.name << ", Soft";
    }
}

TEST (ModeSelectorLook, DisabledCellsAllLookTheSameAndIgnoreThePointer)
{
    const auto disabled = cellLooks().disabled;

    for (int index : { 0, 1 })
    {
        ModeBench t;
        t.selector.setSelectedIndex (index);
        t.selector.setEnabled (false);
        t.mouse.move (onSoft);
        t.mouse.press (onSoft);
        EXPECT_EQ (t.selector.getTooltip(), juce::String());

        const auto image = render (t.selector, canvas);
        EXPECT_TRUE (cellShows (image, hardCell, canvas, disabled)) << index;
        EXPECT_TRUE (cellShows (image, softCell, canvas, disabled)) << index;
    }
}

TEST_F (ModeSelectorTest, DisablingDimsTitleAndLabels)
{
    const auto black = juce::Colours::black;
    const Rect title { 0, 0, 160, 16 };

    const auto enabled = render (selector, black);
    selector.setEnabled (false);
    const auto disabled = render (selector, black);

    // Antialiased glyphs reach the text colour at most: white at 0.9, then white at 0.25.
    EXPECT_GT (brightest (enabled, title), 0xB0);
    EXPECT_LE (brightest (disabled, title), 0x40 + 1);
    EXPECT_GT (brightest (disabled, title), 0x20);

    const auto textDisabled = Theme::editorPalette().textDisabled.getRed();
    EXPECT_LE (brightest (disabled, softCell.reduced (2)), textDisabled + 1);
    EXPECT_GT (brightest (enabled, softCell.reduced (2)), 0xB0);
}
