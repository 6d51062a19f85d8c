#pragma once

#include "gui/DebugRectProvider.h"
#include "hub/MillisecondClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The strip at the top of the editor: the logo (which opens the hub menu), the product name,
    the vendor's web address as a link, and a blinking red dot after the link while a newer
    version is known. The editor sets the bounds; everything inside follows from them. */
class PluginHeader : public juce::Component,
                     public juce::SettableTooltipClient,
                     public DebugRectProvider,
                     private juce::Timer
{
public:
    /** The header with the embedded logo. The clock decides when a blink's phase is over; when
        empty it is the system's. A test gives its own and lets time pass by calling timerCallback. */
    explicit PluginHeader (MillisecondClock clock = {});

    /** The header with another mark; an invalid image means no logo and no menu button. */
    explicit PluginHeader (juce::Image logoImage, MillisecondClock clock = {});

    /** Called when the logo is clicked. */
    std::function<void()> onMenuClicked;

    /** Called when the update dot is clicked. */
    std::function<void()> onUpdateClicked;

    /** Shows (and starts blinking) or removes the update dot. */
    void setUpdateAvailable (bool available);

    /** The program's version as the build settings spell it (ProductInfo::versionText); not drawn here. */
    const juce::String& getVersionText() const noexcept { return versionText; }

    /** The clickable area around the update dot; empty while there is no dot. */
    juce::Rectangle<float> getUpdateDotHitBounds() const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    juce::MouseCursor getMouseCursor() override;

    void collectDebugRects (juce::Array<juce::Rectangle<int>>& rects) const override;

    /** The blink's tick, from the framework's timer while the dot blinks. */
    void timerCallback() override;
    using juce::Timer::isTimerRunning;

    /** How long the dot stays lit, and dark, while it blinks. */
    static constexpr int blinkPeriodMs = 500;

private:
    /** Where the pointer is and what it holds down. */
    struct PointerState
    {
        bool linkHovered = false, linkPressed = false;
        bool menuHovered = false, menuPressed = false;
        bool updateHovered = false, updatePressed = false;

        bool operator== (const PointerState& other) const noexcept;
        bool operator!= (const PointerState& other) const noexcept { return ! operator== (other); }
    };

    /** Everything the header places, derived from its size and the texts' ink. */
    struct Layout
    {
        float textX = 0.0f, top = 0.0f, linkY = 0.0f;
        juce::Rectangle<float> titleInk, linkInk; // at their drawn positions
        juce::Rectangle<float> logoSquare, linkBox;
        juce::Rectangle<float> dot; // empty while there is no dot
    };

    Layout computeLayout() const;
    juce::Rectangle<float> dotHitBounds (const Layout&) const;
    void setPointerState (const PointerState&);
    void clearPointerState();
    void startBlinking();
    void stopBlinking();
    /** Starts a phase of the blink: now on the clock, the next tick a whole period away. */
    void startPhase();

    bool hasLogo() const noexcept { return logoIsEmbedded || logo.isValid(); }
    void paintLogo (juce::Graphics&, bool enabled);
    const juce::Image& reducedLogo (int side);

    juce::Image logo; // a mark given by the caller; the embedded one is fetched when needed
    bool logoIsEmbedded = false;
    juce::Image logoReduced; // the logo at about the size it is drawn, made on first paint
    int logoReducedSide = 0; // the side, in physical pixels, it was made for
    juce::String titleText, linkText, versionText, linkTooltip;
    juce::URL linkUrl;
    juce::Font titleFont, smallFont;
    juce::Rectangle<float> titleInkSize, linkInkSize;
    PointerState pointer;
    bool updateAvailable = false;
    bool updateDotVisible = false;
    MillisecondClock clock;
    double phaseStartedMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeader)
};
