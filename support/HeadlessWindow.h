#pragma once

// A desktop window without a display, for tests that drive the editor as a user would: mouse
// events go in through the window's peer as the platform layer would send them, and the
// framework finds the component under the pointer, sends enter and exit, counts double-clicks
// and routes move, down, drag and up to every listener on the way. The message loop runs on
// the test's own thread.

#include "PollUntil.h"
#include "framework/FrameworkVersion.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace HeadlessTest
{
    /** Runs the message loop until the condition holds or the time is up; true if it held. */
    inline bool runMessageLoopUntil (const std::function<bool()>& condition, int maxMilliseconds)
    {
        return TestSupport::pollUntil (condition, maxMilliseconds, TestSupport::dispatchMessages);
    }

    /** Runs the message loop until everything queued before the call has been dispatched, and
        says how many passes of the loop that took (at most a thousand). The platform's queue
        hands over every waiting message in one pass, so a marker posted behind them tells when
        they are done. */
    inline int dispatchQueued()
    {
        auto markerReached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([markerReached] { *markerReached = true; });
        int passes = 0;
        while (! *markerReached && passes < 1000)
        {
            // A time of 0 makes one pass over what is waiting, or sleeps a millisecond.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
            ++passes;
        }
        return passes;
    }

    /** Runs the message loop (timers, asynchronous updates) for this long. */
    inline void runMessageLoop (int milliseconds)
    {
        runMessageLoopUntil ([] { return false; }, milliseconds);
    }

    /** The component painted on an opaque canvas as its parent would paint it, at 1x, with the
        look-and-feel given (or its own). */
    inline juce::Image render (juce::Component& c, juce::Colour canvas = juce::Colours::black,
                               juce::LookAndFeel* lookAndFeel = nullptr)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), false);
        image.clear (image.getBounds(), canvas);
        if (lookAndFeel != nullptr)
            c.setLookAndFeel (lookAndFeel);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        if (lookAndFeel != nullptr)
            c.setLookAndFeel (nullptr);
        return image;
    }

    /** A peer that keeps its bounds and whether it is minimised, and does nothing else. A
        minimised window hides what it holds without telling it, as the platform does. */
    class HeadlessPeer : public FrameworkVersion::ComponentPeer
    {
    public:
        HeadlessPeer (juce::Component& windowComponent, int peerStyleFlags) : ComponentPeer (windowComponent, peerStyleFlags) {}

        using ComponentPeer::globalToLocal;
        using ComponentPeer::localToGlobal;

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { peerBounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return peerBounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + peerBounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - peerBounds.getPosition().toFloat(); }
        void setMinimised (bool shouldBeMinimised) override { minimised = shouldBeMinimised; }
        bool isMinimised() const override { return minimised; }
        bool isShowing() const override { return ! minimised; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return peerBounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return focused; }
        void grabFocus() override { focused = true; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }

    private:
        juce::Rectangle<int> peerBounds;
        bool minimised = false;
        bool focused = false; // a window takes the keyboard focus when a component asks for it
    };

    /** A visible top-level component on the desktop with a headless peer. Pointer positions
        are local to the window; `buttons` and `modifiers` are juce::ModifierKeys flags. */
    class HeadlessWindow : public juce::Component
    {
    public:
        explicit HeadlessWindow (juce::Rectangle<int> screenBounds = { 0, 0, 800, 600 })
        {
            // Each window starts well after the last event of the one before, so clicks of two
            // tests never count as one double-click.
            time = clock() = juce::jmax (juce::Time::currentTimeMillis(), clock() + 2000);
            setBounds (screenBounds);
            addToDesktop (0);
            setVisible (true);
        }

        /** A window holding the content at its top left: positions are then the content's own. */
        explicit HeadlessWindow (juce::Component& content) : HeadlessWindow()
        {
            content.setTopLeftPosition (0, 0);
            addAndMakeVisible (content);
        }

        ~HeadlessWindow() override
        {
            // Leave no button held and nothing under the shared mouse source for the next test.
            held = 0;
            moveOutside();
            removeFromDesktop();
        }

        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }

        static constexpr int left = juce::ModifierKeys::leftButtonModifier;
        static constexpr int right = juce::ModifierKeys::rightButtonModifier;

        void move (juce::Point<float> p, int modifiers = 0) { send (p, held | modifiers); }
        void press (juce::Point<float> p, int buttons = left) { send (p, held = buttons); }
        void drag (juce::Point<float> p) { send (p, held); }
        void release (juce::Point<float> p, int modifiers = 0) { send (p, (held = 0) | modifiers); }

        /** Takes the pointer far outside the window, any button still held. */
        void moveOutside() { move ({ -1000.0f, -1000.0f }); }

        void click (juce::Point<float> p, int buttons = left)
        {
            move (p);
            press (p, buttons);
            release (p);
        }

        /** Two clicks 40 ms apart: well within the double-click time. */
        void doubleClick (juce::Point<float> p, int buttons = left)
        {
            click (p, buttons);
            click (p, buttons);
        }

        /** Lets time pass, so that the next click starts a new count. */
        void pause() { time += 2000; }

    private:
        static juce::int64& clock()
        {
            static juce::int64 t = 0;
            return t;
        }

        void send (juce::Point<float> p, int modifierFlags)
        {
            time += 10;
            clock() = juce::jmax (clock(), time);

            // The platform layer updates the keyboard modifiers before it reports the mouse;
            // the mouse source reads Alt, Shift and the rest from there.
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys (modifierFlags);

            if (auto* peer = getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys (modifierFlags),
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, time);
        }

        int held = 0;
        juce::int64 time = 0;
    };
}
