#pragma once

// The built Standalone in a real window on the test's X display, driven by real X events at the
// editor's layout coordinates. The editor is found in the screenshots by its background colour:
// the Standalone's own title bar and its "Audio input is muted" bar sit above it.

#include "EditorOnScreen.h"
#include "LaunchedApp.h"
#include "XDesktop.h"

#include <memory>

class StandaloneSession
{
public:
    StandaloneSession();

    /** True once the window is up and the editor was found in it. */
    bool isReady() const { return origin.has_value(); }

    /** Polls the screen (at most timeoutMs) until the editor shows a state the condition accepts;
        returns the editor as last seen. The pointer is parked outside the window first, so no
        hover look and no hover help covers the controls. */
    EditorOnScreen waitFor (const std::function<bool (const EditorOnScreen&)>& condition, int timeoutMs = 5000);

    /** The same, leaving the pointer where it is (to see what hovering shows). */
    EditorOnScreen watch (const std::function<bool (const EditorOnScreen&)>& condition, int timeoutMs) const;

    /** Saves the window, its title bar included, as build/screenshots/NAME.png. */
    void save (const EditorOnScreen& editor, const juce::String& name) const;

    void click (juce::Point<int> editorPosition) const;
    void doubleClick (juce::Point<int> editorPosition) const;
    void dragUp (juce::Point<int> editorPosition, int pixels) const;
    void hover (juce::Point<int> editorPosition) const;
    void key (const juce::String& combination) const;

    /** Clicks the close button of the title bar and waits for the Standalone to exit. */
    bool closeWindow();

    const juce::File& getHome() const { return app->getHome(); }

private:
    std::unique_ptr<LaunchedApp> app;
    juce::String window;
    juce::Rectangle<int> frame;
    std::optional<juce::Point<int>> origin;
};
