#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The floating box of hover help: a small dark box with an accent outline, an optional title
    line over a word-wrapped body. The editor keeps it as a hidden child of itself; it lies above
    every control and never takes a click. HoverHelpController fills, places and shows it. */
class HoverHelpPanel : public juce::Component
{
public:
    HoverHelpPanel();

    /** The text trimmed at both ends, with a full stop appended unless it is empty or already
        ends in ".", "!" or "?". */
    static juce::String withTrailingDot (const juce::String& text);

    /** Stores a title and body (already finished by withTrailingDot), wraps the body into lines
        and sizes the panel to fit, keeping its position. Nothing happens when both are unchanged. */
    void setContent (const juce::String& newTitle, const juce::String& newText);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getText() const noexcept { return text; }
    const juce::StringArray& getLines() const noexcept { return lines; }

    /** Places the panel beside a pointer position given in screen coordinates: below and to the
        right of it, flipped to the other side where it would leave the parent, and always at
        least 6 pixels inside the parent's edges. */
    void moveTo (juce::Point<int> screenPosition);

    void paint (juce::Graphics&) override;

    //==============================================================================
    /** A body line may grow to this width before the next word starts a new line. */
    static constexpr int wrapWidth = 256;
    static constexpr int lineHeight = 15;
    static constexpr int padding = 10;

private:
    void wrapBody();
    void fitSizeToContent();

    juce::Font titleFont;
    juce::Font bodyFont;
    juce::String title;
    juce::String text;
    juce::StringArray lines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverHelpPanel)
};
