#include "Theme.h"

#include "engine/RoundHalfToEven.h"

namespace Theme
{
    const Palette& editorPalette()
    {
        static const Palette palette {
            juce::Colour (0xFF070707), // windowBackground
            juce::Colour (0xFF070707), // cardBackground
            juce::Colour (0xFF101010), // headerBackground
            juce::Colour (0xFF0B0B0B), // fieldBackground
            juce::Colour (0xFF333333), // border
            juce::Colour (0xFF4A4A4A), // borderHover
            juce::Colour (0xFFFFFFFF), // textPrimary
            juce::Colour (0xCCFFFFFF), // textSecondary
            juce::Colour (0xFF666666), // textDisabled
            juce::Colour (0xFF8A8A8A), // textMuted
            juce::Colour (0xFF5CDCFF), // accent
            juce::Colour (0xFF5CDCFF), // accentText
            juce::Colour (0xFF1F1F1F), // controlFillActive
            juce::Colour (0xAA000000), // scrim
            juce::Colour (0xFF0F0F0F), // hoverPanelBackground
            juce::Colour (0x615CDCFF), // hoverPanelBorder
            juce::Colour (0xEBFFFFFF), // hoverPanelText
            juce::Colour (0xFF5CDCFF), // hoverPanelTitle
        };
        return palette;
    }

    juce::uint8 alphaForOpacity (double opacity)
    {
        if (! (opacity > 0.0)) // also catches NaN
            return 0;

        // 0.9 and 0.3 land exactly on 229.5 and 76.5 and give 0xE6 and 0x4C.
        return (juce::uint8) roundHalfToEven (juce::jmin (opacity, 1.0) * 255.0);
    }

    juce::Colour atOpacity (juce::Colour colour, double opacity)
    {
        return colour.withAlpha (alphaForOpacity (opacity));
    }
}
