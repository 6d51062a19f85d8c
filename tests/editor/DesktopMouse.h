#pragma once

// Real mouse input for a control under test: the control gets a desktop peer of its own and
// every event goes in through that peer, as the windowing system would send it. JUCE's mouse
// source then finds the component under the pointer, sends enter and exit, counts
// double-clicks and routes down, drag and up. Without a display the peer simply has no window.

#include <juce_gui_basics/juce_gui_basics.h>

class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& c) : component (c)
    {
        // Each driver starts well after the last event of the one before, so clicks of two
        // tests never count as one double-click.
        time = clock() += 10000;
        component.setVisible (true);
        component.addToDesktop (0);
    }

    ~DesktopMouse()
    {
        // Leave no button held and no component under the pointer for the next test.
        send ({ -1000.0f, -1000.0f }, {});
        component.removeFromDesktop();
    }

    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;

    void move (juce::Point<float> p) { send (p, {}); }
    void press (juce::Point<float> p, int buttons = left) { send (p, buttons); }
    void drag (juce::Point<float> p, int buttons = left) { send (p, buttons); }
    void release (juce::Point<float> p) { send (p, {}); }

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
        static juce::int64 t = juce::Time::currentTimeMillis();
        return t;
    }

    void send (juce::Point<float> p, int buttons)
    {
        time += 10;
        clock() = juce::jmax (clock(), time);

        // The windowing layer keeps the keyboard modifiers up to date before it reports the
        // mouse; the mouse source reads Alt, Shift and the rest from there.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (buttons);

        if (auto* peer = component.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys (buttons),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& component;
    juce::int64 time = 0;
};
