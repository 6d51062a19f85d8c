/*
 * Starts the Standalone, finds its window and the editor inside it, and turns editor coordinates
 * into screen coordinates for XDesktop. The constructor measures origin and frame once, so the
 * window must stay where it opened. Clicks, drags and polls dereference origin without a check, so
 * a caller needs isReady() to be true first.
 */
#include "StandaloneSession.h"

#include "ProductInfo.h"

namespace
{
    const juce::Point<int> awayFromWindows { 2, 2 };
}

StandaloneSession::StandaloneSession()
{
    app = std::make_unique<LaunchedApp> (juce::StringArray { VEXO_STANDALONE_APP });
    window = XDesktop::waitForWindow (ProductInfo::productName, 15000);
    if (window.isEmpty())
        return;

    XDesktop::moveTo (awayFromWindows);
    const auto screen = XDesktop::waitForScreen ([] (const juce::Image& s) { return EditorOnScreen::find (s).has_value(); }, 10000);
    // The search runs again because waitForScreen returns only the image, and after a timeout that
    // image may not show the editor.
    origin = EditorOnScreen::find (screen);
    if (! origin.has_value())
        XDesktop::save (screen, "standalone-editor-not-found");
    frame = XDesktop::geometryOf (window);
}

EditorOnScreen StandaloneSession::waitFor (const std::function<bool (const EditorOnScreen&)>& condition, int timeoutMs)
{
    // The pointer moves once, before polling, so even the first screenshot is taken with it
    // parked.
    XDesktop::moveTo (awayFromWindows);
    return watch (condition, timeoutMs);
}

EditorOnScreen StandaloneSession::watch (const std::function<bool (const EditorOnScreen&)>& condition, int timeoutMs) const
{
    const auto screen = XDesktop::waitForScreen ([this, &condition] (const juce::Image& s) { return condition (EditorOnScreen (s, *origin)); },
                                                 timeoutMs);
    return EditorOnScreen (screen, *origin);
}

void StandaloneSession::save (const EditorOnScreen& editor, const juce::String& name) const
{
    // A clipped image shares the pixels of the whole screenshot, so createCopy makes the window's
    // part independent.
    XDesktop::save (editor.getScreen().getClippedImage (frame).createCopy(), name);
}

void StandaloneSession::click (juce::Point<int> p) const { XDesktop::click (*origin + p); }

void StandaloneSession::doubleClick (juce::Point<int> p) const { XDesktop::doubleClick (*origin + p); }

void StandaloneSession::dragUp (juce::Point<int> p, int pixels) const { XDesktop::dragUp (*origin + p, pixels); }

void StandaloneSession::hover (juce::Point<int> p) const { XDesktop::moveTo (*origin + p); }

void StandaloneSession::key (const juce::String& combination) const { XDesktop::key (window, combination); }

bool StandaloneSession::closeWindow()
{
    // The framework draws the title bar: its close button is the last square on the right.
    XDesktop::click ({ frame.getRight() - 16, frame.getY() + 13 });
    return app->waitForExit (10000);
}
