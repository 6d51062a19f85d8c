#pragma once

// Shared pieces of the selector tests: a mouse that sends real events to a component, a
// host-side parameter listener, renders and pixel probes.

#include "tests/LookTestImages.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// The framework's own step of its message loop. MessageManager::runDispatchLoopUntil exists only
// with modal loops, which the shipping code leaves off; this is the step it would call.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

    // Readable rectangles in failure messages.
    inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << "(" << r.toString() << ")"; }
}

namespace SelectorTestSupport
{
    /** Runs the message loop on this thread for a while: timers fire, async messages arrive. */
    inline void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        do
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        while (juce::Time::getMillisecondCounter() < end);
    }

    /** Sends mouse events from the desktop's main mouse source to one component, as its peer
        would, and lets the message loop run after each. */
    class Mouse
    {
    public:
        explicit Mouse (juce::Component& target) : component (target) {}

        void move (juce::Point<float> p)
        {
            component.mouseMove (event (p, {}, p));
            settle();
        }

        void down (juce::Point<float> p, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
        {
            downPosition = p;
            component.mouseDown (event (p, juce::ModifierKeys (button), p));
            settle();
        }

        void up (juce::Point<float> p, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
        {
            component.mouseUp (event (p, juce::ModifierKeys (button), downPosition));
            settle();
        }

        void exit (juce::Point<float> p = { -10.0f, -10.0f })
        {
            component.mouseExit (event (p, {}, p));
            settle();
        }

        void click (juce::Point<float> p, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
        {
            down (p, button);
            up (p, button);
        }

    private:
        juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods, juce::Point<float> downAt) const
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                     juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                     &component, &component, now, downAt, now, 1, downAt != p);
        }

        static void settle() { runMessageLoop (1); }

        juce::Component& component;
        juce::Point<float> downPosition;
    };

    /** What a host sees of one parameter: every value it is told about and every gesture. */
    class HostListener : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit HostListener (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~HostListener() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override { ++gestures; }

        std::vector<float> values;
        int gestures = 0;

    private:
        juce::AudioProcessorParameter& parameter;
    };

    /** The plain value the parameter tree holds for the id, once the tree's own timer has
        flushed the parameter into it (bounded wait). */
    inline juce::var waitForTreeValue (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                       const juce::var& expected)
    {
        auto read = [&] { return state.state.getChildWithProperty ("id", id).getProperty ("value"); };
        for (int i = 0; i < 100 && read() != expected; ++i)
            runMessageLoop (10);
        return read();
    }

    /** The rectangles a provider appends to an empty list. */
    template <typename Provider>
    std::vector<juce::Rectangle<int>> debugRects (const Provider& provider)
    {
        juce::Array<juce::Rectangle<int>> rects;
        provider.collectDebugRects (rects);
        return { rects.begin(), rects.end() };
    }

    /** The component painted on an opaque canvas, as its parent would paint it. */
    inline juce::Image render (juce::Component& c, juce::Colour canvas)
    {
        auto image = LookTestImages::makeCanvas (c.getWidth(), c.getHeight(), canvas);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    /** The brightest channel in an area: how far text reaches. */
    inline int brightest (const juce::Image& image, juce::Rectangle<int> area)
    {
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                best = juce::jmax (best, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue());
            }
        return best;
    }

    struct CellColours
    {
        juce::Colour outline;
        juce::Colour fill;
    };

    /** The outline pixel in the middle of the left edge and a fill pixel in the corner, clear of the label. */
    inline ::testing::AssertionResult cellShows (const juce::Image& image, juce::Rectangle<int> cell,
                                                 juce::Colour canvas, CellColours expected)
    {
        const auto outline = image.getPixelAt (cell.getX(), cell.getCentreY());
        const auto fill = image.getPixelAt (cell.getX() + 3, cell.getY() + 3);
        // The outline is drawn over the fill.
        const auto filled = LookTestImages::over (canvas, expected.fill);
        const auto outlineCheck = LookTestImages::near (outline, LookTestImages::over (filled, expected.outline));
        if (! outlineCheck)
            return ::testing::AssertionFailure() << "outline: " << outlineCheck.message();
        const auto fillCheck = LookTestImages::near (fill, filled);
        if (! fillCheck)
            return ::testing::AssertionFailure() << "fill: " << fillCheck.message();
        return ::testing::AssertionSuccess();
    }
}
