#pragma once

#include "ButtonIconLayout.h"
#include "ButtonStyle.h"
#include "LucideIcons.h"
#include "MonoFont.h"
#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's one look-and-feel: flat rectangles with square 1-pixel outlines, one accent,
    one monospaced family. The editor owns an instance and sets it on itself.

    Its static helpers come from small bases so that any control can call them without an
    instance, as CustomLookAndFeel::makeMonoFont, CustomLookAndFeel::getButtonRole or
    CustomLookAndFeel::drawLucideIcon. */
class CustomLookAndFeel : public juce::LookAndFeel_V4,
                          public ButtonStyle,
                          public MonoFont,
                          public LucideIcons
{
public:
    /** The look-and-feel's own colours; custom controls read Theme::editorPalette(). The ones
        the palette also has are taken from it, so each colour is spelled once. */
    struct ColorScheme
    {
        static inline const juce::Colour ACCENT { Theme::editorPalette().accent };
        static inline const juce::Colour BACKGROUND_DARKEST { Theme::editorPalette().windowBackground };
        static inline const juce::Colour BACKGROUND_DARK { 0xFF121212 };
        static inline const juce::Colour BACKGROUND_LIGHT { 0xFF2A2A2A };
        static inline const juce::Colour TEXT_PRIMARY { Theme::editorPalette().textPrimary };
        static inline const juce::Colour TEXT_DISABLED { Theme::editorPalette().textDisabled };
    };

    CustomLookAndFeel();

    //==============================================================================
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    /** The open ring of the amount knob: a dim track arc and an accent value arc, no pointer. */
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
