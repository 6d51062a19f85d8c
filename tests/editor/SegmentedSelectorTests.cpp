// The Mode, Field and Range selectors driven with real mouse events, one suite over all three:
// which cell a point hits, the tooltip and the hand, the one write a click makes between the
// gesture callbacks, the clicks that must change nothing, the limits of setSelectedIndex and the
// colours of every state. What sets the selectors apart (their pointer rules, cells and
// tooltips) is data in a small traits struct each.

#include "SelectorProbes.h"

#include "editor/FocusSelector.h"
#include "editor/ModeSelector.h"
#include "gui/Theme.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace
{
    using namespace SelectorProbes;
    using namespace HeadlessTest;
    using Rect = juce::Rectangle<int>;

    // A mid grey that every colour of the cell table stands apart from.
    const juce::Colour canvas { 0xFF909090 };

    /** A point a pointer goes to at a selector's width, and the cell it hits (-1: none). */
    struct HitCase
    {
        // The selector is built at this width for the case, because the borders between cells
        // depend on it.
        int width;
        juce::Point<float> point;
        int cell;
    };

    //==============================================================================
    /** Hard and Soft: a tooltip per cell, and a press dropped on leaving. */
    struct ModeTraits
    {
        static constexpr const char* name = "Mode";
        static constexpr const char* parameterId = VexoParameters::mode;
        static constexpr int width = 160;
        static constexpr int cells = 2;
        static constexpr int probe = 1; // the cell the pointer works on, not selected at first
        // Hover that arrives while the selector is disabled is not remembered: once enabled again,
        // the cell under a resting pointer looks idle.
        static constexpr bool hoverWhileDisabled = false;
        static constexpr bool pressSurvivesLeaving = false;
        static constexpr bool handBeforeThePointerComes = false;

        static std::unique_ptr<SegmentedSelector> make (juce::AudioProcessorValueTreeState& state)
        {
            return std::make_unique<ModeSelector> (state);
        }

        /** The tooltip with the pointer on a cell, or elsewhere (-1). */
        static juce::String tooltipAt (int cell)
        {
            // With no cell under the pointer (-1) the text is empty, unlike Field and Range, which
            // keep their one tooltip everywhere.
            return cell == 0 ? "Resonant, driven, wide." : cell == 1 ? "Smooth, clean, restrained."
                                                                     : "";
        }

        // Cell 0 is selected at the start and a click on the selected cell writes nothing, so the
        // order begins elsewhere and does not name the same cell twice in a row.
        static std::vector<int> clickOrder() { return { 1, 0 }; }

        // The cell is the whole part of x × cells / width, with x cut to a whole pixel: 79.9
        // counts as 79, and 79 × 2 / 160 is below 1, while 80 gives exactly 1. The row covers y 20
        // to 47, so 19.9 and 48 both miss.
        static std::vector<HitCase> hitCases()
        {
            return {
                { 160, { 0.0f, 20.0f }, 0 },
                { 160, { 79.9f, 47.4f }, 0 }, // the gap's left half belongs to Hard
                { 160, { 80.0f, 20.0f }, 1 },
                { 160, { 159.0f, 47.0f }, 1 },
                { 160, { 160.0f, 30.0f }, -1 }, // right and bottom edges are outside
                { 160, { 100.0f, 48.0f }, -1 },
                { 160, { 10.0f, 19.9f }, -1 }, // the gap under the title
                { 160, { 10.0f, 5.0f }, -1 },
                { 161, { 80.9f, 30.0f }, 0 }, // 80 × 2 / 161 is still below 1
                { 161, { 81.0f, 30.0f }, 1 },
            };
        }
    };

    /** Field and Range: a fixed tooltip, hover followed while disabled, and a press that
        survives leaving the control. Built as the editor builds them, titled by their name. */
    template <typename Self>
    struct FocusTraits
    {
        // These constants hold for Field and Range alike. What differs is read through Self, which
        // is still incomplete while this base is instantiated; that works because Self is named
        // only inside function bodies, and those are compiled when used.
        static constexpr bool hoverWhileDisabled = true;
        static constexpr bool pressSurvivesLeaving = true;
        static constexpr bool handBeforeThePointerComes = true;

        static std::unique_ptr<SegmentedSelector> make (juce::AudioProcessorValueTreeState& state)
        {
            return std::make_unique<FocusSelector> (state, Self::parameterId, Self::name, Self::choices(), Self::help);
        }

        // The cell is ignored, so a point off the cells (-1) gives the same text.
        static juce::String tooltipAt (int) { return Self::help; }
    };

    struct FieldTraits : FocusTraits<FieldTraits>
    {
        static constexpr const char* name = "Field";
        static constexpr const char* parameterId = VexoParameters::field;
        static constexpr int width = 100;
        static constexpr int cells = 3;
        static constexpr int probe = 1;

        static constexpr const char* help = "Full, the center, or the sides.";
        // The position in this list is the cell index and the parameter's choice index. Its length
        // has to equal cells, from which the tests derive the expected parameter values.
        static juce::StringArray choices() { return { "Full", "Mono", "Stereo" }; }

        static std::vector<int> clickOrder() { return { 1, 2, 0 }; }

        static std::vector<HitCase> hitCases()
        {
            // Shares of 33.3 pixels; the pointer counts in whole pixels.
            return {
                { 100, { 0.0f, 20.0f }, 0 },
                { 100, { 33.9f, 30.0f }, 0 }, // 3 × 33 / 100 is still below 1
                { 100, { 34.0f, 30.0f }, 1 },
                { 100, { 66.9f, 47.4f }, 1 },
                { 100, { 67.0f, 30.0f }, 2 },
                { 100, { 99.0f, 30.0f }, 2 },
                { 100, { 100.0f, 30.0f }, -1 },
                { 100, { 50.0f, 19.5f }, -1 },
            };
        }
    };

    struct RangeTraits : FocusTraits<RangeTraits>
    {
        static constexpr const char* name = "Range";
        static constexpr const char* parameterId = VexoParameters::range;
        static constexpr int width = 200;
        static constexpr int cells = 4;
        // The probe must not be 0, which is selected at the start, and it needs a neighbour on its
        // left for the case that releases in the gap.
        static constexpr int probe = 2;

        static constexpr const char* help = "Which band the effect hits.";
        static juce::StringArray choices() { return { "Full", "Low", "Mid", "High" }; }

        static std::vector<int> clickOrder() { return { 3, 0, 2, 1 }; }

        // At 201 pixels the shares are 50.25 wide, so the last border falls between 150 (600 / 201
        // = 2.99) and 151 (604 / 201 = 3.005). Cells counted as a plain 50 pixels each would put
        // 150 into the wrong one.
        static std::vector<HitCase> hitCases()
        {
            return {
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
        }
    };

    //==============================================================================
    /** One selector of 48 pixels' height on a real processor, its callbacks written into one log. */
    template <typename Traits>
    struct SelectorBench
    {
        // The callbacks only write to the log, so a test can compare the calls and their order as
        // one list of strings. An empty log means that none of the three ran.
        explicit SelectorBench (int width = Traits::width)
        {
            selector->setSize (width, 48);
            selector->onGestureStart = [this] { log.add ("start"); };
            selector->onSelectionChanged = [this] (int index) { log.add ("changed " + juce::String (index)); };
            selector->onGestureEnd = [this] { log.add ("end"); };
        }

        juce::AudioProcessorValueTreeState& state() { return processor.getValueTreeState(); }
        juce::RangedAudioParameter& parameter() { return *state().getParameter (Traits::parameterId); }
        // Turns the normalised value back into a choice, for example 0.5 on three choices into 1.
        // Rounding keeps a float slightly below a whole number from being read as the choice
        // before it.
        int parameterIndex() { return juce::roundToInt (parameter().convertFrom0to1 (parameter().getValue())); }

        /** Moves parameter and selector to a choice, as the editor does after a host change. */
        void select (int index)
        {
            // This write reaches the host listener as well, so its record is cleared at the end
            // and later checks see just what the pointer caused. The log needs no clearing, since
            // setSelectedIndex makes no callbacks.
            parameter().setValueNotifyingHost (parameter().convertTo0to1 ((float) index));
            selector->setSelectedIndex (index);
            host.values.clear();
        }

        // The first debug rectangle is the title and the cells follow it, hence the + 1.
        Rect cell (int index) const { return debugRects (*selector)[(size_t) index + 1]; }
        // y = 34 is the middle of the row, which runs from 20 to 48. The title point below uses y
        // = 8, the middle of the 16 pixel title, and keeps the probe's x so that only the height
        // differs.
        juce::Point<float> on (int index) const { return { (float) cell (index).getCentreX(), 34.0f }; }
        juce::Point<float> onTitle() const { return { on (Traits::probe).x, 8.0f }; }

        juce::Image look() { return render (*selector, canvas); }

        // The order of these members matters. The selector is built from the processor's state,
        // the window from the selector and the listener from the parameter, so the processor comes
        // first. Destruction runs the other way, and the processor outlives what refers to it.
        VexoAudioProcessor processor;
        std::unique_ptr<SegmentedSelector> selector { Traits::make (state()) };
        HeadlessWindow mouse { *selector };
        HostListener host { parameter() };
        juce::StringArray log;
    };

    bool showsHand (juce::Component& c) { return c.getMouseCursor() == juce::MouseCursor::PointingHandCursor; }

    // Empty on purpose: the tests build their own bench, since many need a fresh one per case or
    // one of another width.
    template <typename Traits>
    struct SegmentedSelectorTest : ::testing::Test
    {
    };

    struct TraitsName
    {
        // GoogleTest calls this for each type, so the results are listed under Mode, Field and
        // Range instead of 0, 1 and 2.
        template <typename Traits>
        static std::string GetName (int) { return Traits::name; }
    };

    using Selectors = ::testing::Types<ModeTraits, FieldTraits, RangeTraits>;
}

// Runs each typed test below once per traits struct, which the test body sees as TypeParam.
TYPED_TEST_SUITE (SegmentedSelectorTest, Selectors, TraitsName);

//==============================================================================
TYPED_TEST (SegmentedSelectorTest, DebugRectsAreAppended)
{
    SelectorBench<TypeParam> b;
    juce::Array<Rect> rects { Rect (1, 2, 3, 4) };
    b.selector->collectDebugRects (rects);
    // For Mode that is the seeded rectangle, the title and two cells, so 4.
    ASSERT_EQ (rects.size(), 2 + TypeParam::cells); // the title and every cell after it
    EXPECT_EQ (rects[0], Rect (1, 2, 3, 4));
}

TYPED_TEST (SegmentedSelectorTest, ThePointerPicksTheCellOfItsShareOfTheRow)
{
    for (const auto& c : TypeParam::hitCases())
    {
        // A new bench per point keeps hover and selection of one case out of the next.
        SelectorBench<TypeParam> b (c.width);
        const auto where = juce::String (c.width) + " wide at " + c.point.toString();

        // Start from a choice the click can visibly move away from.
        const int start = c.cell == 1 ? 0 : 1;
        // For a hit on cell 1 the start is 0, otherwise 1. A miss starts from 1 too, so a click
        // that wrongly chose the first cell would be noticed.
        b.select (start);

        b.mouse.moveOutside();
        b.mouse.move (c.point);
        EXPECT_EQ (b.selector->getTooltip(), TypeParam::tooltipAt (c.cell)) << where;
        // Off the control its cursor is never shown, so only a point on it is asked about.
        if (b.selector->getLocalBounds().toFloat().contains (c.point))
        {
            EXPECT_EQ (showsHand (*b.selector), c.cell >= 0) << where;
        }

        b.mouse.click (c.point);
        EXPECT_EQ (b.parameterIndex(), c.cell < 0 ? start : c.cell) << where;
        EXPECT_EQ (b.selector->getSelectedIndex(), c.cell < 0 ? start : c.cell) << where;
    }
}

TYPED_TEST (SegmentedSelectorTest, TheTooltipAndTheHandFollowThePointer)
{
    SelectorBench<TypeParam> b;
    EXPECT_EQ (b.selector->getTooltip(), TypeParam::tooltipAt (-1));
    // Before any mouse event Field and Range already report the hand, while Mode waits for the
    // pointer to reach a cell.
    EXPECT_EQ (showsHand (*b.selector), TypeParam::handBeforeThePointerComes);

    for (int i = 0; i < TypeParam::cells; ++i)
    {
        b.mouse.move (b.on (i));
        EXPECT_EQ (b.selector->getTooltip(), TypeParam::tooltipAt (i)) << i;
        EXPECT_TRUE (showsHand (*b.selector)) << i;
    }

    // The title has no hand in any of the three, so Field and Range do not fall back to the hand
    // they showed at the start. The same holds once the pointer has left the control.
    b.mouse.move (b.onTitle());
    EXPECT_EQ (b.selector->getTooltip(), TypeParam::tooltipAt (-1));
    EXPECT_FALSE (showsHand (*b.selector));

    b.mouse.move (b.on (TypeParam::probe));
    b.mouse.moveOutside();
    EXPECT_EQ (b.selector->getTooltip(), TypeParam::tooltipAt (-1));
    EXPECT_FALSE (showsHand (*b.selector));
}

//==============================================================================
TYPED_TEST (SegmentedSelectorTest, EveryCellWritesItsChoiceBetweenTheGestureCallbacks)
{
    SelectorBench<TypeParam> b;

    // The host's view goes into the same log, so the order of everything is visible.
    struct Logger : juce::AudioProcessorParameter::Listener
    {
        // Writes to the bench's log by reference, which puts the host's notifications in sequence
        // with the selector's callbacks.
        explicit Logger (juce::StringArray& l) : log (l) {}
        void parameterValueChanged (int, float v) override { log.add ("host " + juce::String (v, 2)); }
        void parameterGestureChanged (int, bool) override { log.add ("host gesture"); }
        juce::StringArray& log;
    } logger (b.log);
    b.parameter().addListener (&logger);

    std::vector<float> written;
    for (int target : TypeParam::clickOrder())
    {
        // Choices are spread evenly over 0 to 1. With the four of Range, target 3 is 1.0, 2 is
        // 0.67 and 1 is 0.33.
        const float value = (float) target / (float) (TypeParam::cells - 1);
        written.push_back (value);

        b.log.clear();
        b.mouse.click (b.on (target));
        // The write comes after the gesture start and before the change callback, so a listener to
        // that callback already finds the new value in the parameter. The host's value is logged
        // with two decimals, as in "host 0.67".
        const juce::StringArray expected { juce::String ("start"), "host " + juce::String (value, 2), "changed " + juce::String (target), juce::String ("end") };
        EXPECT_EQ (b.log, expected) << target;
        EXPECT_FLOAT_EQ (b.parameter().getValue(), value) << target;
        // The state tree takes over parameter values asynchronously, so its value has to be waited
        // for and not read straight after the click.
        EXPECT_EQ (waitForTreeValue (b.state(), TypeParam::parameterId, (double) target), juce::var ((double) target));
        EXPECT_EQ (b.selector->getSelectedIndex(), target);
    }
    // The logger is destroyed before the bench, so the parameter would be left with a dangling
    // listener if this were skipped.
    b.parameter().removeListener (&logger);

    // A single host-notifying write each time, never a host gesture of its own.
    ASSERT_EQ (b.host.values.size(), written.size());
    // The sizes were asserted equal first, so indexing both vectors stays within bounds.
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_FLOAT_EQ (b.host.values[i], written[i]) << i;
    EXPECT_EQ (b.host.gestures, 0);
}

TYPED_TEST (SegmentedSelectorTest, AClickWithoutCallbacksStillWrites)
{
    SelectorBench<TypeParam> b;
    b.selector->onGestureStart = nullptr;
    b.selector->onSelectionChanged = nullptr;
    b.selector->onGestureEnd = nullptr;

    b.mouse.click (b.on (TypeParam::probe));
    EXPECT_EQ (b.parameterIndex(), TypeParam::probe);
    EXPECT_EQ (b.selector->getSelectedIndex(), TypeParam::probe);
}

TYPED_TEST (SegmentedSelectorTest, ClicksThatMustChangeNothing)
{
    using Bench = SelectorBench<TypeParam>;
    // A constant expression, so the lambdas below can use it without capturing it.
    constexpr int p = TypeParam::probe;

    struct Case
    {
        const char* name;
        std::function<void (Bench&)> act;
    };

    // A click counts only if press and release hit the same cell with the left button while the
    // selector is enabled. The heights used are 60, below the 48 pixel control, and 18, between
    // the title's end at 16 and the row's start at 20. Three pixels left of the probe's drawn edge
    // belongs to its left neighbour, and for Mode the next cell wraps round to (1 + 1) % 2 = 0.
    const Case cases[] {
        { "press on the probe, release on the next cell", [] (Bench& b) { b.mouse.press (b.on (p)); b.mouse.release (b.on ((p + 1) % TypeParam::cells)); } },
        { "press on the probe, release below", [] (Bench& b) { b.mouse.press (b.on (p)); b.mouse.release ({ b.on (p).x, 60.0f }); } },
        { "press on the probe, release under the title", [] (Bench& b) { b.mouse.press (b.on (p)); b.mouse.release ({ b.on (p).x, 18.0f }); } },
        { "press on the probe, release in the gap's far half", [] (Bench& b) { b.mouse.press (b.on (p)); b.mouse.release ({ (float) b.cell (p).getX() - 3.0f, 34.0f }); } },
        { "press on the probe, leave, release outside", [] (Bench& b) { b.mouse.press (b.on (p)); b.mouse.moveOutside(); b.mouse.release ({ b.on (p).x, 60.0f }); } },
        { "press in the title, release on the probe", [] (Bench& b) { b.mouse.press (b.onTitle()); b.mouse.release (b.on (p)); } },
        { "click on the selected first cell", [] (Bench& b) { b.mouse.click (b.on (0)); } },
        { "right click on the probe", [] (Bench& b) { b.mouse.click (b.on (p), juce::ModifierKeys::rightButtonModifier); } },
        { "middle click on the probe", [] (Bench& b) { b.mouse.click (b.on (p), juce::ModifierKeys::middleButtonModifier); } },
        { "click on the probe while disabled", [] (Bench& b) { b.selector->setEnabled (false); b.mouse.click (b.on (p)); } },
        { "disabled between press and release", [] (Bench& b) { b.mouse.press (b.on (p)); b.selector->setEnabled (false); b.mouse.release (b.on (p)); } },
    };

    for (const auto& c : cases)
    {
        // Each case gets a new bench with choice 0 in both the selector and the parameter, which
        // is what the checks below compare with.
        Bench b;
        c.act (b);
        EXPECT_TRUE (b.log.isEmpty()) << c.name << ": " << b.log.joinIntoString (", ");
        EXPECT_TRUE (b.host.values.empty()) << c.name;
        EXPECT_EQ (b.parameterIndex(), 0) << c.name;
        EXPECT_EQ (b.selector->getSelectedIndex(), 0) << c.name;

        // Whatever happened, no cell is left looking pressed once the pointer rests on the title.
        b.selector->setEnabled (true);
        // Hover has colours of its own, so the pointer must be off the probe before it is compared
        // with idle.
        b.mouse.move (b.onTitle());
        EXPECT_TRUE (cellShows (b.look(), b.cell (p), canvas, cellLooks().idle)) << c.name;
    }
}

TYPED_TEST (SegmentedSelectorTest, APressTakenOffTheControlIsKeptOrDroppedByItsRule)
{
    using Bench = SelectorBench<TypeParam>;
    constexpr int p = TypeParam::probe;

    const std::pair<const char*, std::function<void (Bench&)>> cases[] {
        { "press, leave, release on the cell", [] (Bench& b) { b.mouse.press (b.on (p)); b.mouse.moveOutside(); b.mouse.release (b.on (p)); } },
        { "press, drag below, drag back, release", [] (Bench& b) {
             b.mouse.press (b.on (p));
             // y = 80 is well below the control, so the drag leaves it with the button still held
             // and comes back to the same cell.
             b.mouse.drag ({ b.on (p).x, 80.0f });
             b.mouse.drag (b.on (p));
             b.mouse.release (b.on (p));
         } },
    };

    for (const auto& [name, act] : cases)
    {
        Bench b;
        act (b);
        // Mode forgets the press and stays on 0 with an empty log. Field and Range complete the
        // click on the probe, so their log has entries.
        const int expected = TypeParam::pressSurvivesLeaving ? p : 0;
        EXPECT_EQ (b.selector->getSelectedIndex(), expected) << name;
        EXPECT_EQ (b.parameterIndex(), expected) << name;
        EXPECT_EQ (b.log.isEmpty(), ! TypeParam::pressSurvivesLeaving) << name << ": " << b.log.joinIntoString (", ");
    }
}

TYPED_TEST (SegmentedSelectorTest, AParentThatIsDisabledDisablesTheSelector)
{
    SelectorBench<TypeParam> b;
    juce::Component parent;
    parent.setSize (b.selector->getWidth(), b.selector->getHeight());
    // Adding the selector to this parent takes it out of the window, and the parent then goes in
    // its place. With the same size and origin, the points computed by the bench still hit the
    // same cells.
    parent.addAndMakeVisible (*b.selector);
    b.mouse.addAndMakeVisible (parent);
    parent.setEnabled (false);

    b.mouse.move (b.on (TypeParam::cells - 1));
    b.mouse.click (b.on (TypeParam::cells - 1));
    EXPECT_TRUE (b.log.isEmpty());
    EXPECT_TRUE (b.host.values.empty());
    EXPECT_EQ (b.selector->getSelectedIndex(), 0);
    // The pointer rests on a cell here, yet Mode gives the text for no cell, because it does not
    // follow hover while disabled.
    EXPECT_EQ (b.selector->getTooltip(), TypeParam::tooltipAt (-1));
}

TYPED_TEST (SegmentedSelectorTest, SetSelectedIndexStaysWithinTheChoicesWithoutCallbacksOrWrites)
{
    SelectorBench<TypeParam> b;
    constexpr int last = TypeParam::cells - 1;

    // Values outside 0 to last are clamped. The plain 2 is a valid choice for Field and Range but
    // one too many for Mode, hence the jmin in its expected value.
    const std::pair<int, int> cases[] {
        { 1, 1 },
        { 0, 0 },
        { last, last },
        { last + 1, last },
        { 7, last },
        { -2, 0 },
        { -3, 0 },
        { 2, juce::jmin (2, last) },
    };
    for (const auto& [index, expected] : cases)
    {
        b.selector->setSelectedIndex (index);
        EXPECT_EQ (b.selector->getSelectedIndex(), expected) << index;
    }
    EXPECT_TRUE (b.log.isEmpty());
    EXPECT_TRUE (b.host.values.empty());

    // Checks the painting too: an index past the end has to light up the last cell.
    b.selector->setSelectedIndex (7);
    EXPECT_TRUE (cellShows (b.look(), b.cell (last), canvas, cellLooks().selected));
}

//==============================================================================
TYPED_TEST (SegmentedSelectorTest, EachStateShowsItsColours)
{
    using Bench = SelectorBench<TypeParam>;
    constexpr int p = TypeParam::probe;
    constexpr int last = TypeParam::cells - 1;
    // The names are bound by position, so they must follow the field order of what cellLooks
    // returns. The disabled colours are needed in the next test, not here.
    const auto [idle, selected, selectedPressed, hovered, pressed, disabled] = cellLooks();
    juce::ignoreUnused (disabled);

    // Rules that differ: a press kept or dropped on leaving, hover followed while disabled or not.
    const auto pressedAfterLeaving = TypeParam::pressSurvivesLeaving ? pressed : idle;
    // The last case moves the pointer while disabled and then enables without another move, so it
    // shows whether the hover was remembered.
    const auto hoveredOnWaking = TypeParam::hoverWhileDisabled ? hovered : idle;

    struct Case
    {
        const char* name;
        std::function<void (Bench&)> act;
        // Pairs of cell index and colours that replace the defaults. An empty list means the first
        // cell is selected and the others are idle.
        std::vector<std::pair<int, CellColours>> changes; // from the first cell selected, the rest idle
    };

    // A selected cell shows no hover, so resting on it changes nothing and a clicked cell keeps
    // the selected colours with the pointer still on it. A press shows even if no move came before
    // it. For Mode the probe and the last cell are the same one.
    const Case cases[] {
        { "idle", [] (Bench&) {}, {} },
        { "hover on the probe", [] (Bench& b) { b.mouse.move (b.on (p)); }, { { p, hovered } } },
        { "press on the probe", [] (Bench& b) { b.mouse.move (b.on (p)); b.mouse.press (b.on (p)); }, { { p, pressed } } },
        { "press on the selected first cell", [] (Bench& b) { b.mouse.move (b.on (0)); b.mouse.press (b.on (0)); }, { { 0, selectedPressed } } },
        { "press on the selected first cell, no move before", [] (Bench& b) { b.mouse.press (b.on (0)); }, { { 0, selectedPressed } } },
        { "hover on the selected first cell", [] (Bench& b) { b.mouse.move (b.on (0)); }, {} },
        { "press on the probe, leave", [] (Bench& b) { b.mouse.move (b.on (p)); b.mouse.press (b.on (p)); b.mouse.moveOutside(); }, { { p, pressedAfterLeaving } } },
        { "hover on the last cell after leaving the probe", [] (Bench& b) { b.mouse.move (b.on (p)); b.mouse.moveOutside(); b.mouse.move (b.on (last)); }, { { last, hovered } } },
        { "the last cell selected by a click", [] (Bench& b) { b.mouse.click (b.on (last)); }, { { 0, idle }, { last, selected } } },
        { "the second cell selected from outside", [] (Bench& b) { b.selector->setSelectedIndex (1); }, { { 0, idle }, { 1, selected } } },
        { "hover while disabled, then enabled", [] (Bench& b) { b.selector->setEnabled (false); b.mouse.move (b.on (last)); b.selector->setEnabled (true); }, { { last, hoveredOnWaking } } },
    };

    for (const auto& c : cases)
    {
        // Builds the complete expected row, so a change that leaks into a neighbouring cell fails
        // as well as a wrong colour on the target.
        std::vector<CellColours> expected ((size_t) TypeParam::cells, idle);
        expected[0] = selected;
        for (const auto& [index, colours] : c.changes)
            expected[(size_t) index] = colours;

        Bench b;
        c.act (b);
        const auto image = b.look();
        for (int i = 0; i < TypeParam::cells; ++i)
            EXPECT_TRUE (cellShows (image, b.cell (i), canvas, expected[(size_t) i])) << c.name << ", cell " << i;
    }
}

TYPED_TEST (SegmentedSelectorTest, DisabledCellsAllLookTheSame)
{
    const auto disabled = cellLooks().disabled;

    // Selecting the first and then the last cell shows that the selection cannot be told from the
    // disabled colours.
    for (int index : { 0, TypeParam::cells - 1 })
    {
        // Disabled first, the selector gets the move and press while already off. Disabled last,
        // it is switched off with a cell hovered and pressed. Both orders must end in the same
        // look.
        for (bool disabledFirst : { true, false })
        {
            SelectorBench<TypeParam> b;
            b.selector->setSelectedIndex (index);
            if (disabledFirst)
                b.selector->setEnabled (false);
            b.mouse.move (b.on (TypeParam::probe));
            b.mouse.press (b.on (TypeParam::probe));
            b.selector->setEnabled (false);

            const auto what = juce::String ("selected ") + juce::String (index) + (disabledFirst ? ", disabled first" : ", disabled last");
            if (disabledFirst)
            {
                // Checked for this order alone: when disabling comes last, the pointer was already
                // on a cell while the selector was enabled.
                EXPECT_EQ (b.selector->getTooltip(), TypeParam::tooltipAt (-1)) << what;
            }

            const auto image = b.look();
            for (int i = 0; i < TypeParam::cells; ++i)
                EXPECT_TRUE (cellShows (image, b.cell (i), canvas, disabled)) << what << ", cell " << i;
        }
    }
}

TYPED_TEST (SegmentedSelectorTest, DisablingDimsTitleAndLabels)
{
    SelectorBench<TypeParam> b;
    const auto black = juce::Colours::black;
    const Rect title { 0, 0, TypeParam::width, 16 };

    // On black, the brightest pixel of an area measures what was drawn there, with nothing added
    // by the background.
    const auto enabled = render (*b.selector, black);
    b.selector->setEnabled (false);
    const auto disabled = render (*b.selector, black);

    // Antialiased glyphs reach the text colour at most: white at 0.9, then white at 0.25.
    EXPECT_GT (brightest (enabled, title), 0xB0);
    // White at 0.25 is 255 × 0.25, about 64 or 0x40, with 1 allowed for rounding. The enabled
    // title could reach about 230 at 0.9, but thin glyphs may fall short, so 0xB0 is enough there.
    EXPECT_LE (brightest (disabled, title), 0x40 + 1);
    // Dimmed text still has to be there; a title that vanished would pass the upper limit alone.
    EXPECT_GT (brightest (disabled, title), 0x20);

    const auto textDisabled = Theme::editorPalette().textDisabled.getRed();
    for (int i = 0; i < TypeParam::cells; ++i)
    {
        // Two pixels are trimmed from each side so that the cell's edge is not measured. The limit
        // then applies to the whole interior, fill and label together.
        EXPECT_LE (brightest (disabled, b.cell (i).reduced (2)), textDisabled + 1) << i;
        EXPECT_GT (brightest (enabled, b.cell (i).reduced (2)), 0xB0) << i;
    }
}
