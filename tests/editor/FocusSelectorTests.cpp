// The field and range selectors driven with real mouse events: the split of the cell row, which
// cell a point hits, the one write a click makes between the gesture callbacks, the clicks that
// must change nothing, the limits of setSelectedIndex, and the colours of every state.

#include "SelectorProbes.h"

#include "editor/FocusSelector.h"
#include "gui/Theme.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using namespace SelectorProbes;
    using namespace HeadlessTest;
    using Rect = juce::Rectangle<int>;

    const juce::String fieldHelp { "Full, the center, or the sides." };
    const juce::String rangeHelp { "Which band the effect hits." };

    const juce::Colour canvas { 0xFF909090 };

    float middleOf (Rect cell) { return (float) cell.getCentreX(); }

    /** One selector as the editor builds it, on a real processor, its callbacks in one log. */
    struct FocusBench
    {
        FocusBench (const char* id, int width)
            : selector (processor.getValueTreeState(), id,
                        juce::String (id) == VexoParameters::field ? "Field" : "Range",
                        juce::String (id) == VexoParameters::field ? juce::StringArray { "Full", "Mono", "Stereo" }
                                                                   : juce::StringArray { "Full", "Low", "Mid", "High" },
                        juce::String (id) == VexoParameters::field ? fieldHelp : rangeHelp),
              parameterId (id)
        {
            selector.setSize (width, 48);
            selector.onGestureStart = [this] { log.add ("start"); };
            selector.onGestureEnd = [this] { log.add ("end"); };
        }

        juce::RangedAudioParameter& parameter() { return *processor.getValueTreeState().getParameter (parameterId); }
        int parameterIndex() { return juce::roundToInt (parameter().convertFrom0to1 (parameter().getValue())); }

        /** Moves parameter and selector to a choice, as the editor does after a host change. */
        void select (int index)
        {
            parameter().setValueNotifyingHost (parameter().convertTo0to1 ((float) index));
            selector.setSelectedIndex (index);
            host.values.clear();
        }

        Rect cell (int index) const
        {
            const auto rects = debugRects (selector);
            return rects[(size_t) index + 1];
        }

        juce::Point<float> on (int index) const { return { middleOf (cell (index)), 34.0f }; }

        VexoAudioProcessor processor;
        FocusSelector selector;
        juce::String parameterId;
        HeadlessWindow mouse { selector };
        HostListener host { parameter() };
        juce::StringArray log;
    };

    struct RangeSelectorTest : ::testing::Test, FocusBench
    {
        RangeSelectorTest() : FocusBench (VexoParameters::range, 200) {}
    };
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

//==============================================================================
TEST (FocusSelectorClicks, ThePointerPicksTheCellOfItsShareOfTheRow)
{
    struct Case
    {
        int width;
        juce::Point<float> point;
        int cell; // -1: outside the row
    };

    const Case cases[] {
        { 200, { 0.0f, 20.0f }, 0 },
        { 200, { 49.9f, 47.4f }, 0 }, // the gap's left half belongs to the left cell
        { 200, { 50.0f, 30.0f }, 1 },
        { 200, { 150.0f, 30.0f }, 3 },
        { 200, { 199.0f, 30.0f }, 3 },  // one pixel left of the right edge
        { 200, { 200.0f, 30.0f }, -1 }, // the right edge itself is outside
        { 200, { 100.0f, 48.0f }, -1 },
        { 200, { 100.0f, 19.5f }, -1 }, // the gap under the title
        { 200, { 100.0f, 8.0f }, -1 },
        { 201, { 150.0f, 30.0f }, 2 }, // 4 × 150 / 201 is still below 3
        { 201, { 151.0f, 30.0f }, 3 },
    };

    for (const auto& c : cases)
    {
        FocusBench b (VexoParameters::range, c.width);

        // Start from a choice the click can visibly move away from.
        const int start = c.cell == 1 ? 2 : 1;
        b.select (start);

        b.mouse.click (c.point);
        EXPECT_EQ (b.parameterIndex(), c.cell < 0 ? start : c.cell) << c.width << " wide at " << c.point.toString();
        EXPECT_EQ (b.selector.getSelectedIndex(), c.cell < 0 ? start : c.cell) << c.point.toString();
    }
}

TEST (FocusSelectorClicks, AClickOnMonoWritesTheFieldBetweenTheGestureCallbacks)
{
    FocusBench b (VexoParameters::field, 100);

    // The host's view goes into the same log, so the order of everything is visible.
    struct Logger : juce::AudioProcessorParameter::Listener
    {
        explicit Logger (juce::StringArray& l) : log (l) {}
        void parameterValueChanged (int, float v) override { log.add ("host " + juce::String (v, 2)); }
        void parameterGestureChanged (int, bool) override { log.add ("host gesture"); }
        juce::StringArray& log;
    } logger (b.log);
    b.parameter().addListener (&logger);

    b.mouse.click (b.on (1));
    b.parameter().removeListener (&logger);

    EXPECT_EQ (b.log, juce::StringArray ({ "start", "host 0.50", "end" }));
    EXPECT_EQ (b.parameterIndex(), 1);
    EXPECT_EQ (waitForTreeValue (b.processor.getValueTreeState(), VexoParameters::field, 1.0), juce::var (1.0));
    EXPECT_EQ (b.selector.getSelectedIndex(), 1);
    EXPECT_EQ (b.host.values, std::vector<float> { 0.5f });
    EXPECT_EQ (b.host.gestures, 0);

    const auto image = render (b.selector, canvas);
    EXPECT_TRUE (cellShows (image, b.cell (1), canvas, cellLooks().selected));
    EXPECT_TRUE (cellShows (image, b.cell (0), canvas, cellLooks().idle));
}

TEST_F (RangeSelectorTest, EveryCellWritesItsChoice)
{
    for (int target : { 3, 0, 2, 1 })
    {
        log.clear();
        mouse.click (on (target));
        EXPECT_EQ (log, juce::StringArray ({ "start", "end" })) << target;
        EXPECT_EQ (parameterIndex(), target);
        EXPECT_EQ (waitForTreeValue (processor.getValueTreeState(), VexoParameters::range, (double) target), juce::var ((double) target));
    }
    EXPECT_EQ (host.values.size(), 4u);
    EXPECT_EQ (host.gestures, 0);
}

TEST_F (RangeSelectorTest, AClickWithoutCallbacksStillWrites)
{
    selector.onGestureStart = nullptr;
    selector.onGestureEnd = nullptr;

    mouse.click (on (2));
    EXPECT_EQ (parameterIndex(), 2);
    EXPECT_EQ (selector.getSelectedIndex(), 2);
}

TEST (FocusSelectorClicks, ClicksThatMustChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<void (FocusBench&)> act;
    };

    const Case cases[] {
        { "press on Low, release on Mid", [] (FocusBench& b) { b.mouse.press (b.on (1)); b.mouse.release (b.on (2)); } },
        { "press on Low, release in the gap's far half", [] (FocusBench& b) { b.mouse.press (b.on (1)); b.mouse.release ({ 100.0f, 34.0f }); } },
        { "press on Low, leave, release outside", [] (FocusBench& b) { b.mouse.press (b.on (1)); b.mouse.moveOutside(); b.mouse.release ({ 75.0f, 60.0f }); } },
        { "press in the title, release on Low", [] (FocusBench& b) { b.mouse.press ({ 75.0f, 8.0f }); b.mouse.release (b.on (1)); } },
        { "click on the selected Full", [] (FocusBench& b) { b.mouse.click (b.on (0)); } },
        { "right click on Low", [] (FocusBench& b) { b.mouse.click (b.on (1), juce::ModifierKeys::rightButtonModifier); } },
        { "middle click on Low", [] (FocusBench& b) { b.mouse.click (b.on (1), juce::ModifierKeys::middleButtonModifier); } },
        { "click on Low while disabled", [] (FocusBench& b) { b.selector.setEnabled (false); b.mouse.click (b.on (1)); } },
        { "disabled between press and release", [] (FocusBench& b) { b.mouse.press (b.on (1)); b.selector.setEnabled (false); b.mouse.release (b.on (1)); } },
    };

    for (const auto& c : cases)
    {
        FocusBench b (VexoParameters::range, 200);
        c.act (b);
        EXPECT_TRUE (b.log.isEmpty()) << c.name << ": " << b.log.joinIntoString (", ");
        EXPECT_TRUE (b.host.values.empty()) << c.name;
        EXPECT_EQ (b.parameterIndex(), 0) << c.name;
        EXPECT_EQ (b.selector.getSelectedIndex(), 0) << c.name;

        // Whatever happened, no cell is left looking pressed once the pointer rests on the title.
        b.selector.setEnabled (true);
        b.mouse.move ({ 75.0f, 8.0f });
        const auto image = render (b.selector, canvas);
        EXPECT_TRUE (cellShows (image, b.cell (1), canvas, cellLooks().idle)) << c.name;
    }
}

TEST_F (RangeSelectorTest, AParentThatIsDisabledDisablesTheSelector)
{
    juce::Component parent;
    parent.setSize (selector.getWidth(), selector.getHeight());
    parent.addAndMakeVisible (selector);
    mouse.addAndMakeVisible (parent);
    parent.setEnabled (false);

    mouse.click (on (3));
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (host.values.empty());
    EXPECT_EQ (selector.getSelectedIndex(), 0);
}

TEST_F (RangeSelectorTest, SetSelectedIndexStaysWithinTheChoices)
{
    const std::pair<int, int> cases[] { { 7, 3 }, { -2, 0 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 0, 0 } };
    for (const auto& [index, expected] : cases)
    {
        selector.setSelectedIndex (index);
        EXPECT_EQ (selector.getSelectedIndex(), expected) << index;
    }
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (host.values.empty());

    selector.setSelectedIndex (7);
    const auto image = render (selector, canvas);
    EXPECT_TRUE (cellShows (image, cell (3), canvas, cellLooks().selected));
}

TEST (FocusSelectorSelection, AFieldSelectorHasThreeChoicesAndNoChoicesMeansFirst)
{
    FocusBench b (VexoParameters::field, 100);
    b.selector.setSelectedIndex (3);
    EXPECT_EQ (b.selector.getSelectedIndex(), 2);

    FocusSelector empty (b.processor.getValueTreeState(), VexoParameters::field, "Field", {}, fieldHelp);
    empty.setSelectedIndex (2);
    EXPECT_EQ (empty.getSelectedIndex(), 0);
}

//==============================================================================
TEST_F (RangeSelectorTest, TheTooltipIsTheFixedHelpAndTheHandShowsOverTheCells)
{
    EXPECT_EQ (selector.getTooltip(), rangeHelp);
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    mouse.move ({ 75.0f, 8.0f });
    EXPECT_EQ (selector.getTooltip(), rangeHelp);
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::NormalCursor);

    mouse.move (on (2));
    EXPECT_EQ (selector.getTooltip(), rangeHelp);
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    mouse.moveOutside();
    EXPECT_EQ (selector.getTooltip(), rangeHelp);
    EXPECT_TRUE (selector.getMouseCursor() == juce::MouseCursor::NormalCursor);

    FocusBench field (VexoParameters::field, 260);
    EXPECT_EQ (field.selector.getTooltip(), fieldHelp);
}

//==============================================================================
TEST (FocusSelectorLook, EachStateShowsItsColours)
{
    const auto [idle, selected, selectedPressed, hovered, pressed, disabled] = cellLooks();

    struct Case
    {
        const char* name;
        std::function<void (FocusBench&)> act;
        std::vector<CellColours> cells;
    };

    const Case cases[] {
        { "idle", [] (FocusBench&) {}, { selected, idle, idle, idle } },
        { "hover on Mid", [] (FocusBench& b) { b.mouse.move (b.on (2)); }, { selected, idle, hovered, idle } },
        { "press on Mid", [] (FocusBench& b) { b.mouse.move (b.on (2)); b.mouse.press (b.on (2)); }, { selected, idle, pressed, idle } },
        { "press on the selected Full", [] (FocusBench& b) { b.mouse.press (b.on (0)); }, { selectedPressed, idle, idle, idle } },
        // Leaving keeps the pressed cell but drops the hover.
        { "press on Mid, leave", [] (FocusBench& b) { b.mouse.move (b.on (2)); b.mouse.press (b.on (2)); b.mouse.moveOutside(); }, { selected, idle, pressed, idle } },
        { "hover on High after leaving Mid", [] (FocusBench& b) { b.mouse.move (b.on (2)); b.mouse.moveOutside(); b.mouse.move (b.on (3)); }, { selected, idle, idle, hovered } },
        { "High selected by a click", [] (FocusBench& b) { b.mouse.click (b.on (3)); }, { idle, idle, idle, selected } },
        { "Low selected from outside", [] (FocusBench& b) { b.selector.setSelectedIndex (1); }, { idle, selected, idle, idle } },
        // The hover is followed while disabled and shows once the control is enabled again.
        { "hover while disabled, then enabled", [] (FocusBench& b) { b.selector.setEnabled (false); b.mouse.move (b.on (3)); b.selector.setEnabled (true); }, { selected, idle, idle, hovered } },
    };

    for (const auto& c : cases)
    {
        FocusBench b (VexoParameters::range, 200);
        c.act (b);
        const auto image = render (b.selector, canvas);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE (cellShows (image, b.cell (i), canvas, c.cells[(size_t) i])) << c.name << ", cell " << i;
    }
}

TEST (FocusSelectorLook, DisabledCellsAllLookTheSame)
{
    const auto disabled = cellLooks().disabled;

    for (int index : { 0, 2 })
    {
        FocusBench b (VexoParameters::field, 100);
        b.selector.setSelectedIndex (index);
        b.mouse.move (b.on (1));
        b.mouse.press (b.on (1));
        b.selector.setEnabled (false);

        const auto image = render (b.selector, canvas);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (cellShows (image, b.cell (i), canvas, disabled)) << "selected " << index << ", cell " << i;
    }
}

TEST (FocusSelectorLook, DisablingDimsTitleAndLabels)
{
    FocusBench b (VexoParameters::range, 200);
    const auto black = juce::Colours::black;
    const Rect title { 0, 0, 200, 16 };

    const auto enabled = render (b.selector, black);
    b.selector.setEnabled (false);
    const auto disabled = render (b.selector, black);

    // Antialiased glyphs reach the text colour at most: white at 0.9, then white at 0.25.
    EXPECT_GT (brightest (enabled, title), 0xB0);
    EXPECT_LE (brightest (disabled, title), 0x40 + 1);
    EXPECT_GT (brightest (disabled, title), 0x20);

    const auto textDisabled = Theme::editorPalette().textDisabled.getRed();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_LE (brightest (disabled, b.cell (i).reduced (2)), textDisabled + 1) << i;
        EXPECT_GT (brightest (enabled, b.cell (i).reduced (2)), 0xB0) << i;
    }
}
