#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
    // The framework's one-message step that MessageManager::runDispatchLoopUntil is built on; the
    // shared code is compiled without modal loops, which removes that function but not the step.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** What the header's tests and its gallery section need to see it as a user would: a window it
    shows in, and the message loop running. */
namespace HeaderTestSupport
{
    /** Runs the message loop on this thread for a while: timers fire, repaints are posted. */
    inline void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        while (juce::Time::getMillisecondCounterHiRes() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** A top-level window on the desktop without a display: its peer draws nothing, so the
        components inside count as showing and whatever they do only while showing (blinking,
        for one) runs with the message loop. Minimising it hides them without telling them. */
    class ShowingWindow : public juce::Component
    {
    public:
        ShowingWindow (int width, int height)
        {
            setSize (width, height);
            setVisible (true);
            addToDesktop (0);
        }

        ~ShowingWindow() override
        {
            removeFromDesktop();
        }

        void setMinimised (bool minimised)
        {
            if (auto* peer = getPeer())
                peer->setMinimised (minimised);
        }

    protected:
        juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
        {
            return new Peer (*this, styleFlags);
        }

    private:
        class Peer : public juce::ComponentPeer
        {
        public:
            Peer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

            void* getNativeHandle() const override { return nullptr; }
            void setVisible (bool) override {}
            void setTitle (const juce::String&) override {}
            void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
            juce::Rectangle<int> getBounds() const override { return bounds; }
            juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
            juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
            void setMinimised (bool shouldBeMinimised) override { minimised = shouldBeMinimised; }
            bool isMinimised() const override { return minimised; }
            void setFullScreen (bool) override {}
            bool isFullScreen() const override { return false; }
            void setIcon (const juce::Image&) override {}
            bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
            OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
            juce::BorderSize<int> getFrameSize() const override { return {}; }
            bool setAlwaysOnTop (bool) override { return false; }
            void toFront (bool) override {}
            void toBehind (juce::ComponentPeer*) override {}
            bool isFocused() const override { return false; }
            void grabFocus() override {}
            void repaint (const juce::Rectangle<int>&) override {}
            void performAnyPendingRepaintsNow() override {}
            void setAlpha (float) override {}
            juce::StringArray getAvailableRenderingEngines() override { return { "headless" }; }
            void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

        private:
            juce::Rectangle<int> bounds;
            bool minimised = false;
        };
    };
}
