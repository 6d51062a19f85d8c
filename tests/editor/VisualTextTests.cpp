// The ink of a text rather than its line box: what the header lays its title and link out by.

#include "editor/VisualText.h"
#include "framework/FrameworkVersion.h"
#include "gui/CustomLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float titleHeight = 32.0f; // the header's title size
}

//==============================================================================
TEST (VisualText, MeasuresTheInkNotTheLineBox)
{
    const auto font = CustomLookAndFeel::makeMonoFont (titleHeight, true);
    const auto ink = measureVisualText (font, "Vexo1");
    EXPECT_GT (ink.getHeight(), 0.5f * titleHeight);
    EXPECT_LT (ink.getHeight(), font.getHeight());
    EXPECT_GT (ink.getWidth(), 3.0f * FrameworkVersion::stringWidth (font, "V"));
    EXPECT_LT (ink.getWidth(), FrameworkVersion::stringWidth (font, "Vexo1"));

    EXPECT_TRUE (measureVisualText (font, {}).isEmpty());
    EXPECT_TRUE (measureVisualText (font, "   ").isEmpty());
}

TEST (VisualText, DrawsTheInkFromTheGivenCorner)
{
    const auto font = CustomLookAndFeel::makeMonoFont (titleHeight, true);
    const auto ink = measureVisualText (font, "Vexo1");

    for (const auto corner : { juce::Point<float> (10.0f, 7.0f), juce::Point<float> (3.5f, 20.25f) })
    {
        juce::Image image (juce::Image::ARGB, 160, 80, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            drawVisualText (g, font, "Vexo1", corner.x, corner.y);
        }

        // The covered pixels span the ink box placed at the corner, give or take a pixel of
        // anti-aliasing.
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0x10)
                {
                    left = juce::jmin (left, x);
                    top = juce::jmin (top, y);
                    right = juce::jmax (right, x + 1);
                    bottom = juce::jmax (bottom, y + 1);
                }

        EXPECT_NEAR (left, corner.x, 1.0);
        EXPECT_NEAR (top, corner.y, 1.0);
        EXPECT_NEAR (right, corner.x + ink.getWidth(), 1.0);
        EXPECT_NEAR (bottom, corner.y + ink.getHeight(), 1.0);
    }
}
