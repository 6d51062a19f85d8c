#pragma once

// A desktop window without a display, for tests that need the framework's own mouse dispatch:
// events go in through the window's peer as the platform layer would send them, and the
// framework finds the component under the pointer, sends enter, exit, move, down, drag and up,
// and calls every mouse listener on the way.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
    // The platform layer's one-message step that MessageManager::runDispatchLoopUntil is built
    // on. The shared code is compiled without modal loops, which removes that function.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace HeadlessTest
{
    /** Runs the message loop (timers, asynchronous updates) for this long. */
    inline void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** Runs the message loop until the condition holds or the time is up; true if it held. */
    inline bool runMessageLoopUntil (const std::function<bool()>& condition, int maxMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + maxMilliseconds;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() >= end)
                return false;
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        return true;
    }

    /** A peer that keeps its bounds and does nothing else. */
    class HeadlessPeer : public juce::ComponentPeer
    {
    public:
        HeadlessPeer (juce::Component& windowComponent, int flags) : ComponentPeer (windowComponent, flags) {}

        using ComponentPeer::globalToLocal;
        using ComponentPeer::localToGlobal;

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { peerBounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return peerBounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + peerBounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - peerBounds.getPosition().toFloat(); }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return peerBounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }

    private:
        juce::Rectangle<int> peerBounds;
    };

    /** A visible top-level component on the desktop at the given screen bounds, with a
        headless peer. Positions given to the pointer helpers are local to the window. */
    class HeadlessWindow : public juce::Component
    {
    public:
        explicit HeadlessWindow (juce::Rectangle<int> screenBounds)
        {
            setBounds (screenBounds);
            addToDesktop (0);
            setVisible (true);
        }

        ~HeadlessWindow() override
        {
            // Leave the shared mouse source with nothing under it for the next test.
            moveOutside();
            removeFromDesktop();
        }

        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
        {
            return new HeadlessPeer (*this, styleFlags);
        }

        void movePointer (juce::Point<int> local) { send (local, juce::ModifierKeys()); }
        void pressPointer (juce::Point<int> local) { send (local, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)); }
        void dragPointer (juce::Point<int> local) { pressPointer (local); }
        void releasePointer (juce::Point<int> local) { send (local, juce::ModifierKeys()); }

        /** Takes the pointer far outside the window: the component under it gets its exit. */
        void moveOutside() { movePointer ({ -1000, -1000 }); }

    private:
        void send (juce::Point<int> local, juce::ModifierKeys buttons)
        {
            if (auto* peer = getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local.toFloat(), buttons,
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        juce::Time::currentTimeMillis());
        }
    };
}
