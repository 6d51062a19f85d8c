// The amount knob in the assembled editor under the mouse wheel and with Shift: a run of notches
// is one edit (one undo entry, one host gesture) closed by a pause or by the next action, and
// Shift turns the knob in steps a tenth as large, dragged or scrolled.

#include "tests/support/GestureCount.h"
#include "EditorTestSupport.h"

#include "editor/KnobSlider.h"

using EditorTest::Harness;
namespace P = VexoParameters;

namespace
{
    /** Wheel notches over the knob as the platform layer reports them: one notch each, 30 ms
        apart, up (positive) or down. */
    void scroll (Harness& h, int notches, bool shift = false)
    {
        static juce::int64 time = juce::Time::currentTimeMillis();
        const auto at = Harness::centreOf (h.amountSlider());
        h.window->move (at);

        juce::MouseWheelDetails wheel {};
        wheel.deltaY = (notches > 0 ? 1.0f : -1.0f) * 50.0f / 256.0f; // one notch on X11
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        for (int i = 0; i < std::abs (notches); ++i)
            h.window->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time += 30, wheel);
        juce::ModifierKeys::currentModifiers = {};
    }

    KnobSlider& slider (Harness& h) { return dynamic_cast<KnobSlider&> (h.amountSlider()); }

    /** Waits out the pause that ends a run of notches. */
    bool runEnds (Harness& h)
    {
        return HeadlessTest::runMessageLoopUntil ([&h] { return ! slider (h).isWheelEditOpen(); }, 5000);
    }
}

TEST (KnobWheel, ARunOfNotchesIsOneEditAndOneHostGesture)
{
    Harness h;
    GestureCount host (*h.processor.getValueTreeState().getParameter (P::amount));

    scroll (h, 20);
    const auto scrolled = h.value (P::amount);
    EXPECT_GT (scrolled, 0.3f);
    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.depth, 1) << "the run stays open while the notches come";

    ASSERT_TRUE (runEnds (h));
    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.depth, 0);
    EXPECT_TRUE (h.undoButton().isEnabled());

    // One undo takes the whole run back, and there is nothing before it.
    EXPECT_TRUE (h.ctrl ('z'));
    EXPECT_NEAR (h.value (P::amount), 0.0f, 1.0e-6f);
    EXPECT_FALSE (h.undoButton().isEnabled());
    EXPECT_TRUE (h.ctrlShift ('z'));
    EXPECT_NEAR (h.value (P::amount), scrolled, 1.0e-6f);
}

TEST (KnobWheel, AnyOtherActionClosesTheRunFirst)
{
    struct Case
    {
        const char* name;
        std::function<void (Harness&)> act;
        int fieldAfter;
        int undosToZero; // presses of Ctrl-Z that bring "amount" back to 0
    };
    const Case cases[] = {
        { "a field click", [] (Harness& h) { h.clickFieldCell (2); }, 2, 2 },
        { "Ctrl-Z", [] (Harness& h) { h.ctrl ('z'); }, 0, 0 },
        { "a knob drag", [] (Harness& h) { h.dragKnob (30.0f); }, 0, 2 },
        { "the next preset", [] (Harness& h) { h.clickNext(); }, 0, 2 },
        { "opening the hub", [] (Harness& h) {
             h.editor->showPluginHub (PluginHub::aboutPage);
             h.key (juce::KeyPress::escapeKey);
         },
          0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Harness h;
        GestureCount host (*h.processor.getValueTreeState().getParameter (P::amount));
        scroll (h, 5);
        ASSERT_TRUE (slider (h).isWheelEditOpen());

        c.act (h);
        EXPECT_FALSE (slider (h).isWheelEditOpen());
        EXPECT_EQ (host.depth, 0) << "a host gesture left open";
        EXPECT_EQ ((int) h.value (P::field), c.fieldAfter);

        for (int i = 0; i < c.undosToZero; ++i)
            EXPECT_TRUE (h.ctrl ('z'));
        EXPECT_NEAR (h.value (P::amount), 0.0f, 1.0e-6f);
    }
}

TEST (KnobWheel, ShiftTurnsTheKnobInStepsATenthAsLarge)
{
    Harness h;
    scroll (h, 4);
    ASSERT_TRUE (runEnds (h));
    const auto coarse = h.value (P::amount);
    ASSERT_GT (coarse, 0.05f);

    EditorTest::hostSet (h.processor, P::amount, 0.0f);
    scroll (h, 4, true);
    ASSERT_TRUE (runEnds (h));
    EXPECT_NEAR (h.value (P::amount), coarse / 10.0f, 0.002f);

    // 150 pixels upwards: half the travel, or a twentieth with Shift held all the way.
    EditorTest::hostSet (h.processor, P::amount, 0.0f);
    h.dragKnob (150.0f);
    EXPECT_NEAR (h.value (P::amount), 0.5f, 0.002f);

    EditorTest::hostSet (h.processor, P::amount, 0.0f);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto start = Harness::centreOf (h.amountSlider());
    h.window->pause();
    h.window->move (start, juce::ModifierKeys::shiftModifier);
    h.window->press (start, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    for (int i = 1; i <= 3; ++i)
        h.window->drag (start.translated (0.0f, -50.0f * (float) i));
    h.window->release (start.translated (0.0f, -150.0f), juce::ModifierKeys::shiftModifier);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_NEAR (h.value (P::amount), 0.05f, 0.002f);
}
