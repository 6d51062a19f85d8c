#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's one colour palette, and the rule that turns an opacity into an alpha byte. */
namespace Theme
{
    /** Every colour a custom control, the editor, the dialog or the hub reads. The unnamed
        entries of the original colour list (unused shades of grey, white at 0.78, 0.55 and 0.6,
        the accent at 0.18 and a red) are left out: nothing draws with them. */
    struct Palette
    {
        juce::Colour windowBackground;
        juce::Colour cardBackground; // at alpha 0x0F: the fill of every disabled control
        juce::Colour headerBackground;
        juce::Colour fieldBackground;
        juce::Colour border; // the standard 1-pixel outline; at 0x8C when disabled
        juce::Colour borderHover;
        juce::Colour textPrimary;
        juce::Colour textSecondary;
        juce::Colour textDisabled;
        juce::Colour textMuted;
        juce::Colour accent;
        juce::Colour accentText;
        juce::Colour controlFillActive;
        juce::Colour scrim;
        juce::Colour hoverPanelBackground;
        juce::Colour hoverPanelBorder;
        juce::Colour hoverPanelText;
        juce::Colour hoverPanelTitle;
    };

    /** The one palette, filled on the first call (from any thread) and constant afterwards. */
    const Palette& editorPalette();

    /** The alpha byte of an opacity: the nearest integer to opacity × 255, halves to the even
        neighbour, so 0.9 gives 0xE6 and 0.3 gives 0x4C (juce::Colour::withAlpha (0.9f) would
        give 0xE5). */
    juce::uint8 alphaForOpacity (double opacity);

    /** The colour with its alpha byte set from the opacity as above. */
    juce::Colour atOpacity (juce::Colour colour, double opacity);
}
