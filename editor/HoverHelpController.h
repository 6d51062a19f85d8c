#pragma once

#include "HoverHelpPanel.h"
#include "hub/MillisecondClock.h"

#include <functional>

/** Hover help without the framework's tooltip window: listens to every mouse movement inside
    the owner (the editor) and its nested children, reads the tooltip of the component under the
    pointer and, once the pointer has rested 250 ms on a new help text, shows it in the panel,
    which then follows the pointer while the help stays the same. */
class HoverHelpController : public juce::Timer,
                            public juce::MouseListener
{
public:
    /** The clock decides when the pointer has rested long enough; when empty it is the
        system's. A test gives its own and lets time pass by calling timerCallback. */
    HoverHelpController (HoverHelpPanel& panelToDrive, juce::Component& componentToWatch, MillisecondClock clock = {});
    ~HoverHelpController() override;

    /** Starts listening to the owner and every component nested in it. Call once, after the
        owner has been built; further calls do nothing. */
    void attach();

    /** Stops listening and hides the panel; attach() starts again. */
    void detach();

    /** The user's switch: off hides the help at once, on shows it again from the next movement. */
    void setHoverHelpEnabled (bool shouldBeEnabled);

    /** Set while a modal dialog covers the editor: no help is shown, and becoming suspended
        hides the panel at once. */
    void setSuspended (bool shouldBeSuspended);

    bool isAttached() const noexcept { return attached; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void timerCallback() override;

    /** How long the pointer rests on a new help text before it is shown. */
    static constexpr int restDelayMs = 250;

private:
    void clear();
    juce::String findTooltip (juce::Component* component) const;
    double now() const;

    HoverHelpPanel& panel;
    juce::Component& owner;
    MillisecondClock clock;
    juce::String currentKey;
    juce::String pendingTitle;
    juce::String pendingText;
    juce::Point<int> pendingPosition;
    juce::Point<int> lastPosition { -1, -1 };
    double pendingSinceMs = 0.0;
    bool hoverHelpEnabled = true;
    bool attached = false;
    bool suspended = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverHelpController)
};
