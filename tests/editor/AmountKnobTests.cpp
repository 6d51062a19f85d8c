// The amount knob driven with real mouse events through its own peer: drags and resets write
// "amount" inside one host gesture, the owner's callbacks bracket every edit, and the ring,
// texts and layout follow the value and the enabled state.

#include "support/HeadlessWindow.h"
#include "editor/AmountKnob.h"
#include "gui/CustomLookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "tests/support/LookTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace LookTestImages;
using namespace HeadlessTest;

namespace
{
    using Log = std::vector<std::string>;

    /** What a host sees of "amount": gesture begin and end, and every value it is told. */
    struct HostListener : juce::AudioProcessorParameter::Listener
    {
        // Holds references to the parameter and the log, so both must outlive the listener, which
        // registers itself here and unregisters in its destructor.
        HostListener (juce::AudioProcessorParameter& p, Log& l) : parameter (p), log (l) { parameter.addListener (this); }
        ~HostListener() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float newValue) override
        {
            log.push_back ("host value");
            lastValue = newValue;
            ++values;
        }

        void parameterGestureChanged (int, bool starting) override { log.push_back (starting ? "host begin" : "host end"); }

        juce::AudioProcessorParameter& parameter;
        Log& log;
        // Below the normalised range of 0 to 1, so it can't be mistaken for a value the host was
        // told.
        float lastValue = -1.0f;
        int values = 0;
    };

    /** A processor, a 200 × 236 knob on it, and a log of the knob's callbacks and the host's
        view in the order they happened. */
    struct KnobFixture : ::testing::Test
    {
        KnobFixture()
        {
            // At this size the slider fills the top 200 x 200 square, with the caption from y =
            // 208 and the value from y = 222. The mouse positions, ring geometry and text areas
            // used below depend on it.
            knob.setBounds (0, 0, 200, 236);
            knob.onGestureStart = [this] { log.push_back ("start"); };
            knob.onGestureEnd = [this] { log.push_back ("end"); };
            knob.onValueChanged = [this] (float v) { changedValues.push_back (v); };
        }

        juce::AudioProcessorParameter& parameter() { return *processor.getValueTreeState().getParameter ("amount"); }

        /** Moves "amount" as host automation would, outside any gesture of the knob. */
        void setFromHost (float value)
        {
            // On the message thread the attachment follows at once.
            parameter().setValueNotifyingHost (value);
            // Setting the value is itself reported to the host listener and to onValueChanged.
            // Clearing afterwards leaves a test with just what its own actions cause;
            // host.lastValue keeps the value set here.
            log.clear();
            changedValues.clear();
            host.values = 0;
        }

        /** The value as the state would be saved. */
        double storedValue()
        {
            // copyState() first writes the current parameter values into the tree, so there is no
            // need to wait for the tree's own delayed update.
            const auto tree = processor.getValueTreeState().copyState();
            return (double) tree.getChildWithProperty ("id", "amount").getProperty ("value");
        }

        // The order matters: the knob is built on the processor's state, and the host listener
        // needs both the parameter and the log. Members are destroyed in reverse, so the listener
        // unregisters while the processor still exists.
        VexoAudioProcessor processor;
        AmountKnob knob { processor.getValueTreeState() };
        Log log;
        std::vector<float> changedValues;
        HostListener host { parameter(), log };
    };

    // One point inside the slider and one in the caption row below it, where the knob itself
    // rather than the slider has to handle the mouse.
    const juce::Point<float> sliderCentre { 100.0f, 100.0f };
    const juce::Point<float> captionRow { 100.0f, 215.0f };

    /** The log with the host's value reports collapsed into one entry per run. */
    Log collapsed (const Log& log)
    {
        // "host begin", "host value", "host value", "host end" becomes begin, value, end. Other
        // repeats are kept, so a doubled "start" or "end" still fails a comparison.
        Log out;
        for (const auto& entry : log)
            if (out.empty() || entry != "host value" || out.back() != "host value")
                out.push_back (entry);
        return out;
    }

    bool isAccent (juce::Colour c)
    {
        return near (c, CustomLookAndFeel::ColorScheme::ACCENT, 8);
    }

    int countAccent (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += isAccent (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    }

    /** The pixel on the ring's centre line at an angle clockwise from 12 o'clock. The 200-pixel
        slider square puts the ring centre at (100, 102) with radius 95. */
    juce::Colour ringPixel (const juce::Image& image, float angle)
    {
        // Screen y grows downwards, hence the minus: angle 0 gives (100, 7) at the top and a
        // quarter turn gives (195, 102) at the right. Angles beyond a full turn wrap round by
        // themselves.
        const float x = 100.0f + 95.0f * std::sin (angle);
        const float y = 102.0f - 95.0f * std::cos (angle);
        return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
    }
}

//==============================================================================
TEST_F (KnobFixture, DragUpwardsWritesTheParameterInsideOneGesture)
{
    // At 300 pixels for the whole range, the two drags give 60 / 300 = 0.2 and 150 / 300 = 0.5.
    // That makes two values, which collapsed() folds into one entry.
    HeadlessWindow mouse (knob);
    mouse.move (sliderCentre);
    mouse.press (sliderCentre);
    mouse.drag (sliderCentre.translated (0.0f, -60.0f));
    mouse.drag (sliderCentre.translated (0.0f, -150.0f));
    mouse.release (sliderCentre.translated (0.0f, -150.0f));

    // The host's gesture opens before the owner's "start" and is closed by the time the owner
    // hears "end", so onGestureEnd runs when the edit is complete for the host.
    EXPECT_EQ (collapsed (log), (Log { "host begin", "start", "host value", "host end", "end" }));
    EXPECT_FLOAT_EQ (host.lastValue, 0.5f);
    EXPECT_EQ (host.values, 2);
    EXPECT_NEAR (storedValue(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue ("amount")->load(), 0.5f);
    ASSERT_EQ (changedValues.size(), 2u);
    EXPECT_FLOAT_EQ (changedValues.back(), 0.5f);
    EXPECT_EQ (knob.getValueText(), "50%");
}

TEST_F (KnobFixture, VerticalTravelOf300PixelsCoversTheWholeRange)
{
    struct Case
    {
        float start;
        float up;
        float expected;
    };
    // Each expected value is start + up / 300, limited to 0 and 1: 0.5 - 75 / 300 = 0.25, while
    // 0.2 - 100 / 300 falls below 0 and stops there.
    const Case cases[] = {
        { 0.0f, 150.0f, 0.5f },
        { 0.0f, 30.0f, 0.1f },
        { 0.0f, 300.0f, 1.0f },
        { 0.0f, 450.0f, 1.0f },  // stops at the end
        { 0.5f, -75.0f, 0.25f }, // downwards turns it back
        { 0.2f, -100.0f, 0.0f },
        { 0.0f, -20.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " dragged up " + juce::String (c.up));
        setFromHost (c.start);

        HeadlessWindow mouse (knob);
        mouse.move (sliderCentre);
        mouse.press (sliderCentre);
        mouse.drag (sliderCentre.translated (0.0f, -c.up));
        mouse.release (sliderCentre.translated (0.0f, -c.up));

        EXPECT_NEAR (storedValue(), c.expected, 1e-6);
        // One bracket per drag is required in every case, including the one that pulls down from 0
        // and changes nothing.
        EXPECT_EQ (std::count (log.begin(), log.end(), "start"), 1);
        EXPECT_EQ (std::count (log.begin(), log.end(), "end"), 1);
    }
}

TEST_F (KnobFixture, PressWithoutMovingBracketsNoChange)
{
    // A start away from both 0 and the middle shows that a press neither resets the knob nor makes
    // it jump to the pointer.
    setFromHost (0.3f);
    HeadlessWindow mouse (knob);
    mouse.click (sliderCentre);

    EXPECT_EQ (log, (Log { "host begin", "start", "host end", "end" }));
    EXPECT_NEAR (storedValue(), 0.3, 1e-6);
    EXPECT_TRUE (changedValues.empty());
}

TEST_F (KnobFixture, LeftDoubleClickAroundTheSliderResetsInsideOneGesture)
{
    for (float start : { 0.7f, 0.0f })
    {
        SCOPED_TRACE (start);
        setFromHost (start);

        HeadlessWindow mouse (knob);
        mouse.doubleClick (captionRow);

        // Even at 0 the owner gets its bracket, so an undo step can be considered.
        const Log expected = start > 0.0f ? Log { "host begin", "start", "host value", "host end", "end" }
                                          : Log { "host begin", "start", "host end", "end" };
        // The raw log is compared, not the collapsed one, so a reset from 0.7 must tell the host
        // exactly one value.
        EXPECT_EQ (log, expected);
        EXPECT_NEAR (storedValue(), 0.0, 1e-9);
        EXPECT_EQ (knob.getValueText(), "0%");
    }
}

TEST_F (KnobFixture, RightButtonAndSingleClicksAroundTheSliderDoNothing)
{
    setFromHost (0.6f);
    HeadlessWindow mouse (knob);

    // The pauses keep neighbouring clicks apart, so that a single click can't join the one before
    // it and count as a double-click.
    mouse.doubleClick (captionRow, HeadlessWindow::right);
    mouse.pause();
    mouse.click (captionRow);
    mouse.pause();
    // A press that leaves the knob before it is released.
    mouse.press (captionRow);
    mouse.drag ({ 100.0f, 400.0f });
    mouse.release ({ 100.0f, 400.0f });

    // The log also holds the host's side, so an empty one means no callback, no gesture and no
    // value report.
    EXPECT_TRUE (log.empty());
    EXPECT_NEAR (storedValue(), 0.6, 1e-6);
}

TEST_F (KnobFixture, DoubleClickOnTheSliderReturnsToZeroWithBalancedGestures)
{
    setFromHost (0.8f);
    HeadlessWindow mouse (knob);
    mouse.doubleClick (sliderCentre);

    EXPECT_NEAR (storedValue(), 0.0, 1e-9);
    // Each click is a press of its own; the return to 0 is one more bracket. None overlap.
    Log pairs;
    for (const auto& e : log)
        if (e == "start" || e == "end")
            pairs.push_back (e);
    ASSERT_FALSE (pairs.empty());
    // Brackets that overlapped would put two "start" entries next to each other and break the
    // alternation.
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ (pairs[i], i % 2 == 0 ? "start" : "end");

    // Tracks how many host gestures are open: begin, value, end gives 1, 1, 0. A value seen at 0
    // lies outside a gesture, and one seen at 2 lies inside nested ones. The counter is unsigned,
    // so an end without a begin wraps to a huge number and the next value fails.
    for (size_t i = 0, depth = 0; i < log.size(); ++i)
    {
        if (log[i] == "host begin")
            ++depth;
        if (log[i] == "host end")
            --depth;
        if (log[i] == "host value")
        {
            EXPECT_EQ (depth, 1u) << "a value outside a host gesture";
        }
    }
}

TEST_F (KnobFixture, AltClickOnTheSliderAlsoResets)
{
    setFromHost (0.4f);
    HeadlessWindow mouse (knob);
    // JUCE sliders can return to their double-click value on a single click with Alt. Unlike the
    // double-click, this is one press, so the whole log can be compared exactly.
    mouse.click (sliderCentre, HeadlessWindow::left | juce::ModifierKeys::altModifier);

    EXPECT_NEAR (storedValue(), 0.0, 1e-9);
    EXPECT_EQ (log, (Log { "host begin", "start", "host value", "host end", "end" }));
}

TEST_F (KnobFixture, DisabledKnobIgnoresDragsAndResets)
{
    juce::Component editor;
    editor.setBounds (0, 0, 200, 236);
    // The knob itself is never disabled here: a JUCE component counts as disabled when a parent
    // is. The value is set before that, so the log is empty when the mouse starts.
    editor.addAndMakeVisible (knob);
    setFromHost (0.4f);
    editor.setEnabled (false);

    HeadlessWindow mouse (editor);
    mouse.move (sliderCentre);
    mouse.press (sliderCentre);
    mouse.drag (sliderCentre.translated (0.0f, -100.0f));
    mouse.release (sliderCentre.translated (0.0f, -100.0f));
    mouse.pause();
    mouse.doubleClick (captionRow);
    mouse.pause();
    mouse.doubleClick (sliderCentre);

    EXPECT_TRUE (log.empty());
    EXPECT_NEAR (storedValue(), 0.4, 1e-6);
    // The parent does not own the knob, which belongs to the fixture, so it is taken out before
    // the local parent is destroyed.
    editor.removeChildComponent (&knob);
}

TEST_F (KnobFixture, TheSliderCarriesTheHelpText)
{
    // Relies on the slider being the knob's first child. If another component takes index 0 the
    // cast gives null, and the assertion stops the test before the pointer is used.
    auto* slider = dynamic_cast<juce::Slider*> (knob.getChildComponent (0));
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getTooltip(), "How much of the effect is applied.");
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
}

TEST_F (KnobFixture, HostAutomationMovesTheKnobWithoutGestures)
{
    // Written directly and not through setFromHost(), which would clear the changedValues entry
    // checked below.
    parameter().setValueNotifyingHost (0.25f);

    EXPECT_EQ (knob.getValueText(), "25%");
    EXPECT_EQ (std::count (log.begin(), log.end(), "start"), 0);
    ASSERT_EQ (changedValues.size(), 1u);
    EXPECT_FLOAT_EQ (changedValues[0], 0.25f);
}

TEST_F (KnobFixture, ValueTextRoundsHalvesToTheEvenPercent)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The eighths are exact in binary, so they are true ties: 12.5 goes to 12 and 37.5 to 38, both
    // even. 0.333 and 0.999 are no ties and round to the nearest percent.
    const Case cases[] = {
        { 0.0f, "0%" },
        { 0.125f, "12%" },
        { 0.375f, "38%" },
        { 0.5f, "50%" },
        { 0.625f, "62%" },
        { 0.875f, "88%" },
        { 0.333f, "33%" },
        { 0.999f, "100%" },
        { 1.0f, "100%" },
    };

    for (const auto& c : cases)
    {
        setFromHost (c.value);
        EXPECT_EQ (knob.getValueText(), c.text) << c.value;
    }
}

//==============================================================================
TEST (AmountKnobLayout, SliderAndTextRowsFollowTheSize)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        int w, h;
        std::vector<R> rects;
    };
    // The texts take 36 pixels: a gap of 8 and two rows of 14. The ring is the largest square in
    // what is left above, centred: 100 x 236 leaves 100 x 200, so it sits at y = 50; 201 x 140
    // leaves 201 x 104, so x = 97 / 2 = 48. When height runs out, the value row is cut first, then
    // the caption, and empty rectangles are not reported.
    const Case cases[] = {
        { 200, 236, { R (0, 0, 200, 200), R (0, 208, 200, 14), R (0, 222, 200, 14) } },
        { 100, 236, { R (0, 50, 100, 100), R (0, 208, 100, 14), R (0, 222, 100, 14) } },
        { 201, 140, { R (48, 0, 104, 104), R (0, 112, 201, 14), R (0, 126, 201, 14) } },
        { 120, 30, { R (0, 8, 120, 14), R (0, 22, 120, 8) } }, // too short for a ring
        { 120, 36, { R (0, 8, 120, 14), R (0, 22, 120, 14) } },
        { 120, 15, { R (0, 8, 120, 7) } }, // no room for the value
        { 120, 8, {} },
        { 0, 236, {} },
    };

    VexoAudioProcessor processor;
    AmountKnob knob (processor.getValueTreeState());
    // The same knob goes through all the sizes, so a rectangle left over from an earlier layout
    // would show up as a wrong count or position.
    for (const auto& c : cases)
    {
        knob.setSize (c.w, c.h);
        juce::Array<R> rects { R (1, 2, 3, 4) }; // appended to, never cleared
        knob.collectDebugRects (rects);

        // The extra one is the rectangle put in beforehand. The count is asserted first because
        // the loop below indexes by it.
        ASSERT_EQ (rects.size(), (int) c.rects.size() + 1) << c.w << " x " << c.h;
        EXPECT_EQ (rects[0], R (1, 2, 3, 4));
        for (size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ (rects[(int) i + 1], c.rects[i]) << c.w << " x " << c.h << " rect " << i;
    }
}

TEST (AmountKnobLayout, WithoutTheParameterTheKnobStillTurns)
{
    // With an empty layout the state has no "amount", so the knob finds no parameter to attach to.
    juce::AudioProcessorValueTreeState::ParameterLayout empty;
    struct Bare : juce::AudioProcessor
    {
        const juce::String getName() const override { return "bare"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    } bare;
    // The state keeps a reference to the processor and the knob is built on the state, so they are
    // declared in this order and destroyed in reverse.
    juce::AudioProcessorValueTreeState state (bare, nullptr, "PARAMETERS", std::move (empty));

    AmountKnob knob (state);
    knob.setBounds (0, 0, 200, 236);
    HeadlessWindow mouse (knob);
    mouse.move (sliderCentre);
    mouse.press (sliderCentre);
    mouse.drag (sliderCentre.translated (0.0f, -150.0f));
    mouse.release (sliderCentre.translated (0.0f, -150.0f));

    // 150 of 300 pixels is half the range, so range, drag distance and text must work without help
    // from a parameter.
    EXPECT_EQ (knob.getValueText(), "50%");
}

//==============================================================================
TEST_F (KnobFixture, AccentArcOnlyWhenEnabledAndAboveZero)
{
    CustomLookAndFeel lf;
    // Clockwise from 12 o'clock these are 216 and 504 degrees, so the ring runs from lower left
    // over the top to lower right, 288 degrees in all. Its middle, 2 pi, is 12 o'clock, which is
    // where 50% ends.
    const float start = 1.2f * juce::MathConstants<float>::pi;
    const float end = 2.8f * juce::MathConstants<float>::pi;
    // The track is translucent, so the expected colours are blended over the same black that
    // render() is given as background.
    const auto trackEnabled = over (juce::Colours::black, CustomLookAndFeel::ColorScheme::BACKGROUND_LIGHT.withAlpha ((juce::uint8) 0x80));
    const auto trackDisabled = over (juce::Colours::black, CustomLookAndFeel::ColorScheme::BACKGROUND_LIGHT.withAlpha ((juce::uint8) 0x4C));

    setFromHost (0.5f);
    const auto half = render (knob, juce::Colours::black, &lf);
    // The value arc runs from the start to 12 o'clock; the rest of the ring is the dim track.
    EXPECT_TRUE (isAccent (ringPixel (half, start + 0.1f)));
    // Samples are taken 0.1 radians inside each end, about 9.5 pixels along a ring of radius 95,
    // to keep clear of the blended pixels where the arc ends.
    EXPECT_TRUE (isAccent (ringPixel (half, 2.0f * juce::MathConstants<float>::pi - 0.1f)));
    EXPECT_TRUE (near (ringPixel (half, end - 0.1f), trackEnabled, 4));
    // No pointer and no centre dot.
    EXPECT_EQ (half.getPixelAt (100, 102), juce::Colours::black);
    // At 50% a pointer would stand straight up from the centre and cross this pixel.
    EXPECT_EQ (half.getPixelAt (100, 40), juce::Colours::black);

    setFromHost (0.0f);
    EXPECT_EQ (countAccent (render (knob, juce::Colours::black, &lf)), 0);
    EXPECT_TRUE (near (ringPixel (render (knob, juce::Colours::black, &lf), start + 0.1f), trackEnabled, 4));

    setFromHost (1.0f);
    const auto full = render (knob, juce::Colours::black, &lf);
    // The same spot showed the dim track at 50%, so the arc has to have grown to the far end.
    EXPECT_TRUE (isAccent (ringPixel (full, end - 0.1f)));
    EXPECT_GT (countAccent (full), countAccent (half));

    juce::Component editor;
    editor.setBounds (knob.getBounds());
    editor.addAndMakeVisible (knob);
    editor.setEnabled (false);
    // The value is still 1, where the enabled ring is full of accent, so its absence here comes
    // from the disabled state alone.
    const auto disabled = render (knob, juce::Colours::black, &lf);
    EXPECT_EQ (countAccent (disabled), 0);
    EXPECT_TRUE (near (ringPixel (disabled, end - 0.1f), trackDisabled, 4));
    editor.removeChildComponent (&knob);
}

TEST_F (KnobFixture, TextsDimWhenAParentIsDisabled)
{
    CustomLookAndFeel lf;
    setFromHost (1.0f);
    // These are the caption and value rows the layout test expects for a 200 x 236 knob, and they
    // have to change along with that layout.
    const juce::Rectangle<int> caption (0, 208, 200, 14), value (0, 222, 200, 14);

    const auto enabled = render (knob, juce::Colours::black, &lf);
    // The most covered pixel of each line shows the text colour (nearTextPeak: JUCE 8's softer
    // glyph edges reach a little less of it).
    const auto grey = [] (int level) { return juce::Colour ((juce::uint8) level, (juce::uint8) level, (juce::uint8) level); };
    EXPECT_TRUE (nearTextPeak (grey (brightest (enabled, caption)), grey (0xE6)));
    EXPECT_TRUE (nearTextPeak (grey (brightest (enabled, value)), grey (0xE6)));

    juce::Component editor;
    editor.setBounds (knob.getBounds());
    editor.addAndMakeVisible (knob);
    editor.setEnabled (false);
    const auto disabled = render (knob, juce::Colours::black, &lf);
    // 0x4C is 76 and 0xE6 is 230, a ratio of 0.33. The ratio is checked separately below because
    // it does not depend on how much of the full colour the glyph edges reach.
    EXPECT_TRUE (nearTextPeak (grey (brightest (disabled, caption)), grey (0x4C)));
    EXPECT_TRUE (nearTextPeak (grey (brightest (disabled, value)), grey (0x4C)));
    // Dimmed to a third, pixel for pixel, with either renderer.
    for (const auto& area : { caption, value })
        EXPECT_NEAR ((float) brightest (disabled, area) / (float) brightest (enabled, area), 0x4C / 230.0f, 0.03f);
    editor.removeChildComponent (&knob);
}
