// The palette, the opacity rule, the colour scheme and the embedded monospaced fonts.

#include "tests/support/LookTestImages.h"
#include "framework/FrameworkVersion.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

using LF = CustomLookAndFeel;

// The two references are compared by address, not by value, so a palette rebuilt on every call
// would fail here even with equal colours.
TEST (Theme, PaletteIsOneConstantRecord)
{
    const auto& first = Theme::editorPalette();
    const auto& second = Theme::editorPalette();
    EXPECT_EQ (&first, &second);

    EXPECT_EQ (first.accent.getARGB(), 0xFF5CDCFFu);
    EXPECT_EQ (first.scrim.getARGB(), 0xAA000000u);
    EXPECT_EQ (first.windowBackground.getARGB(), 0xFF070707u);
    EXPECT_EQ (first.cardBackground.getARGB(), 0xFF070707u);
    EXPECT_EQ (first.headerBackground.getARGB(), 0xFF101010u);
    EXPECT_EQ (first.fieldBackground.getARGB(), 0xFF0B0B0Bu);
    EXPECT_EQ (first.border.getARGB(), 0xFF333333u);
    EXPECT_EQ (first.borderHover.getARGB(), 0xFF4A4A4Au);
    EXPECT_EQ (first.textPrimary.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (first.textSecondary.getARGB(), 0xCCFFFFFFu);
    EXPECT_EQ (first.textDisabled.getARGB(), 0xFF666666u);
    EXPECT_EQ (first.textMuted.getARGB(), 0xFF8A8A8Au);
    EXPECT_EQ (first.accentText.getARGB(), 0xFF5CDCFFu);
    EXPECT_EQ (first.controlFillActive.getARGB(), 0xFF1F1F1Fu);
    EXPECT_EQ (first.hoverPanelBackground.getARGB(), 0xFF0F0F0Fu);
    // The first byte is the alpha: 0x61 is 97 of 255, about 38 percent of the accent, and 0xEB
    // below is 235, about 92 percent white.
    EXPECT_EQ (first.hoverPanelBorder.getARGB(), 0x615CDCFFu);
    EXPECT_EQ (first.hoverPanelText.getARGB(), 0xEBFFFFFFu);
    EXPECT_EQ (first.hoverPanelTitle.getARGB(), 0xFF5CDCFFu);
}

// The byte is opacity times 255, rounded: 0.95 gives 242.25 and so 242, which is 0xF2.
TEST (Theme, OpacityGivesTheNearestAlphaByte)
{
    EXPECT_EQ (Theme::alphaForOpacity (0.95), 0xF2);
    EXPECT_EQ (Theme::alphaForOpacity (0.9), 0xE6); // 229.5: halves go to the even neighbour
    EXPECT_EQ (Theme::alphaForOpacity (0.5), 0x80); // 127.5
    EXPECT_EQ (Theme::alphaForOpacity (0.98), 0xFA);
    EXPECT_EQ (Theme::alphaForOpacity (1.0), 0xFF);
    // 0.3 gives 76.5, whose even neighbour is 76. Rounding halves upwards would give 0x4D here
    // while still passing the 0.9 and 0.5 cases, so this line is what pins the rule down.
    EXPECT_EQ (Theme::alphaForOpacity (0.3), 0x4C);
    EXPECT_EQ (Theme::alphaForOpacity (0.0), 0x00);
    // An opacity above 1 is held at 255 instead of wrapping round in the byte.
    EXPECT_EQ (Theme::alphaForOpacity (2.0), 0xFF);
    // NaN fails every ordered comparison, so a plain clamp can let it through, and converting it
    // to an integer is undefined in C++. The expected answer is fully transparent.
    EXPECT_EQ (Theme::alphaForOpacity (std::nan ("")), 0x00);
    EXPECT_EQ (Theme::atOpacity (juce::Colours::white, 0.9).getARGB(), 0xE6FFFFFFu);
}

TEST (Theme, ColorSchemeConstants)
{
    EXPECT_EQ (LF::ColorScheme::ACCENT.getARGB(), 0xFF5CDCFFu);
    EXPECT_EQ (LF::ColorScheme::BACKGROUND_DARKEST.getARGB(), 0xFF070707u);
    EXPECT_EQ (LF::ColorScheme::BACKGROUND_DARK.getARGB(), 0xFF121212u);
    EXPECT_EQ (LF::ColorScheme::BACKGROUND_LIGHT.getARGB(), 0xFF2A2A2Au);
    EXPECT_EQ (LF::ColorScheme::TEXT_PRIMARY.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (LF::ColorScheme::TEXT_DISABLED.getARGB(), 0xFF666666u);
    // Ties the two colour tables together: changing the accent in one place alone fails here.
    EXPECT_EQ (LF::ColorScheme::ACCENT, Theme::editorPalette().accent);
}

TEST (MonoFont, FontsUseTheEmbeddedWeights)
{
    const auto regular = LF::getMonoTypeface (false);
    const auto bold = LF::getMonoTypeface (true);
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    // Different pointers show that bold is a face of its own and not the regular one handed out
    // twice.
    EXPECT_NE (regular, bold);
    EXPECT_EQ (regular->getName(), "JetBrains Mono");
    EXPECT_EQ (bold->getName(), "JetBrains Mono");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getStyle(), "Bold");

    const auto boldFont = LF::makeMonoFont (11.0f, true);
    const auto regularFont = LF::makeMonoFont (11.0f, false);
    EXPECT_FLOAT_EQ (boldFont.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (regularFont.getHeight(), 11.0f);
    // Comparing typeface pointers proves that the font holds the embedded face itself. A font
    // found by name could carry the same name and still be another typeface.
    EXPECT_EQ (boldFont.getTypefacePtr(), bold);
    EXPECT_EQ (regularFont.getTypefacePtr(), regular);
    EXPECT_TRUE (boldFont.isBold());
    EXPECT_FALSE (regularFont.isBold());

    // Typefaces are loaded once per process, not once per font.
    EXPECT_EQ (LF::makeMonoFont (32.0f, true).getTypefacePtr(), bold);
    EXPECT_EQ (LF::getMonoTypeface (false), regular);
}

TEST (MonoFont, FallsBackToTheFamilyNameWithoutTheEmbeddedTypeface)
{
    // The null typeface stands in for a failed load. The font must then still carry the requested
    // height and style, with the family name left for the system to resolve.
    const auto boldFont = LF::makeMonoFontFrom (nullptr, 13.0f, true);
    EXPECT_FLOAT_EQ (boldFont.getHeight(), 13.0f);
    EXPECT_EQ (boldFont.getTypefaceName(), "JetBrains Mono");
    EXPECT_TRUE ((boldFont.getStyleFlags() & juce::Font::bold) != 0);

    const auto regularFont = LF::makeMonoFontFrom (nullptr, 10.0f, false);
    EXPECT_FLOAT_EQ (regularFont.getHeight(), 10.0f);
    EXPECT_EQ (regularFont.getTypefaceName(), "JetBrains Mono");
    EXPECT_FALSE (regularFont.isBold());
}

TEST (MonoFont, EmbeddedGlyphsDrawWithoutSystemFonts)
{
    // The test runs with no system font folders visible (JUCE_FONT_PATH points at an empty
    // folder), so any ink here comes from the embedded files.
    for (const bool bold : { false, true })
    {
        auto image = LookTestImages::makeCanvas (80, 40);
        {
            // The inner scope ends the drawing context before the pixels are counted.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (LF::makeMonoFont (32.0f, bold));
            g.drawText ("Wi", image.getBounds(), juce::Justification::centred, false);
        }
        EXPECT_GT (LookTestImages::countChanged (image, juce::Colours::black), 100) << "bold " << bold;

        // Monospaced: a narrow and a wide letter advance equally.
        const auto font = LF::makeMonoFont (13.0f, bold);
        EXPECT_FLOAT_EQ (FrameworkVersion::stringWidth (font, "iiii"), FrameworkVersion::stringWidth (font, "WWWW"));
        // Guards the equality above, which two zero widths would also satisfy: four letters at
        // height 13 must take more than 20 pixels, so over 5 each.
        EXPECT_GT (FrameworkVersion::stringWidth (font, "WWWW"), 20.0f);
    }
}
