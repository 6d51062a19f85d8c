#pragma once

// The private X display a window test runs on (tests/support/with-xvfb.sh gives it): screenshots
// of the whole screen and real input through xdotool, as a user's mouse and keyboard send it.

#include <juce_gui_basics/juce_gui_basics.h>

class XDesktop
{
public:
    /** Runs a tool to its end (at most timeoutMs) and returns what it printed; empty on failure. */
    static juce::MemoryBlock run (const juce::StringArray& command, int timeoutMs = 5000);

    /** The whole screen, as xwd sees it (24-bit, so colours come back exact). */
    static juce::Image capture();

    /** Saves a screenshot as build/screenshots/NAME.png (the folder the test target names). */
    static void save (const juce::Image& image, const juce::String& name);

    /** The first visible top-level window whose title is exactly this, waited for at most timeoutMs
        (0: looked for once); empty if none. */
    static juce::String waitForWindow (const juce::String& title, int timeoutMs);

    /** The window's position and size on the screen. */
    static juce::Rectangle<int> geometryOf (const juce::String& windowId);

    static void click (juce::Point<int> screenPosition);
    static void doubleClick (juce::Point<int> screenPosition);

    /** Presses at the position, moves straight up by pixels in a few steps and releases. */
    static void dragUp (juce::Point<int> screenPosition, int pixels);

    /** Moves the pointer without pressing anything. */
    static void moveTo (juce::Point<int> screenPosition);

    /** Gives the window the input focus and sends a key combination such as "ctrl+shift+z". */
    static void key (const juce::String& windowId, const juce::String& combination);

    /** Runs this process's message loop for a while (its own windows paint and take events). */
    static void runMessageLoop (int milliseconds);

    /** Takes screenshots (this process's windows painting in between) until the condition holds
        for one, at most timeoutMs; returns the last screenshot taken. */
    static juce::Image waitForScreen (const std::function<bool (const juce::Image&)>& condition, int timeoutMs);
};
