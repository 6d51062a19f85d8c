// The icon set: names and aliases, the recoloured-copy cache, placement and shapes.

#include "tests/support/LookTestImages.h"
#include "gui/CustomLookAndFeel.h"

#include <gtest/gtest.h>

using LF = CustomLookAndFeel;
using namespace LookTestImages;

namespace
{
    juce::Image drawIcon (const juce::String& name, juce::Rectangle<float> area, juce::Colour colour, int w, int h, bool* drawn = nullptr)
    {
        auto image = makeCanvas (w, h);
        juce::Graphics g (image);
        const bool ok = LF::drawLucideIcon (g, name, area, colour);
        if (drawn != nullptr)
            *drawn = ok;
        return image;
    }

    bool lit (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getBrightness() > 0.5f; }
    bool dark (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.1f; }
}

TEST (LucideIcons, EighteenIconsParse)
{
    const auto names = LF::getLucideIconNames();
    EXPECT_EQ (names.size(), 18);
    for (const auto& name : names)
    {
        EXPECT_NE (LF::getLucideIconPrototype (name), nullptr) << name;
        EXPECT_NE (LF::createLucideIcon (name), nullptr) << name;
    }
    EXPECT_EQ (LF::createLucideIcon ("chevron-up"), nullptr);
}

TEST (LucideIcons, AliasesMatchWithoutRegardToCase)
{
    const auto* left = LF::getLucideIconPrototype ("chevron-left");
    ASSERT_NE (left, nullptr);
    EXPECT_EQ (LF::getLucideIconPrototype ("Chevron-Left"), left);
    EXPECT_EQ (LF::getLucideIconPrototype ("arrow-left"), left);
    EXPECT_EQ (LF::getLucideIconPrototype ("LEFT"), left);
    EXPECT_NE (LF::getLucideIconPrototype ("right"), left);

    EXPECT_EQ (LF::getLucideIconPrototype ("keySquare"), LF::getLucideIconPrototype ("key-square"));
    EXPECT_EQ (LF::getLucideIconPrototype ("bugReport"), LF::getLucideIconPrototype ("message-circle-warning"));
    EXPECT_EQ (LF::getLucideIconPrototype ("random"), LF::getLucideIconPrototype ("dice"));
    EXPECT_EQ (LF::getLucideIconPrototype ("history-redo"), LF::getLucideIconPrototype ("rotate-cw"));
    EXPECT_EQ (LF::getLucideIconPrototype ("chevron-up"), nullptr);
    EXPECT_EQ (LF::getLucideIconPrototype (" left"), nullptr); // names are not trimmed here
}

TEST (LucideIcons, UnknownEmptyNamesAndEmptyAreasDrawNothing)
{
    const auto before = LF::getLucideIconCacheSize();
    const juce::Rectangle<float> area { 2.0f, 2.0f, 20.0f, 20.0f };
    bool drawn = true;

    EXPECT_EQ (countChanged (drawIcon ("chevron-up", area, juce::Colours::white, 24, 24, &drawn), juce::Colours::black), 0);
    EXPECT_FALSE (drawn);
    EXPECT_EQ (countChanged (drawIcon ({}, area, juce::Colours::white, 24, 24, &drawn), juce::Colours::black), 0);
    EXPECT_FALSE (drawn);
    EXPECT_EQ (countChanged (drawIcon ("x", { 2.0f, 2.0f, 0.0f, 20.0f }, juce::Colour (0xFF123456), 24, 24, &drawn), juce::Colours::black), 0);
    EXPECT_FALSE (drawn);
    EXPECT_EQ (countChanged (drawIcon ("x", { 2.0f, 2.0f, 20.0f, -1.0f }, juce::Colour (0xFF123456), 24, 24, &drawn), juce::Colours::black), 0);
    EXPECT_FALSE (drawn);

    EXPECT_EQ (LF::getLucideIconCacheSize(), before);
}

TEST (LucideIcons, OneCacheEntryPerNameAsGivenAndColour)
{
    // "Undo-2" in this spelling is used by no other test, so the counts are this test's own.
    const juce::Rectangle<float> area { 0.0f, 0.0f, 9.0f, 9.0f };
    const auto before = LF::getLucideIconCacheSize();

    drawIcon ("Undo-2", area, LF::ColorScheme::ACCENT, 9, 9);
    drawIcon ("Undo-2", area, LF::ColorScheme::ACCENT, 9, 9);
    EXPECT_EQ (LF::getLucideIconCacheSize(), before + 1);

    drawIcon ("Undo-2", area, juce::Colours::white, 9, 9);
    EXPECT_EQ (LF::getLucideIconCacheSize(), before + 2);

    // An alias of the same icon is a separate entry.
    drawIcon ("History-Undo-2", area, juce::Colours::white, 9, 9);
    EXPECT_EQ (LF::getLucideIconCacheSize(), before + 3);
}

TEST (LucideIcons, ChevronsPointTheirWay)
{
    // The chevron's ink is scaled to fill the area's height and centred: its tip is at the
    // left (or right) of the middle row, its open ends at the other side.
    const juce::Rectangle<float> area { 0.0f, 0.0f, 24.0f, 24.0f };
    for (const auto* name : { "chevron-left", "Chevron-Left", "arrow-left", "left" })
    {
        bool drawn = false;
        const auto image = drawIcon (name, area, juce::Colours::white, 24, 24, &drawn);
        EXPECT_TRUE (drawn) << name;
        EXPECT_TRUE (lit (image, 7, 12)) << name;
        EXPECT_TRUE (dark (image, 16, 12)) << name;
        EXPECT_TRUE (lit (image, 16, 2)) << name;
        EXPECT_TRUE (lit (image, 16, 21)) << name;
    }

    const auto right = drawIcon ("right", area, juce::Colours::white, 24, 24);
    EXPECT_TRUE (lit (right, 16, 12));
    EXPECT_TRUE (dark (right, 7, 12));
    EXPECT_TRUE (lit (right, 7, 2));
}

TEST (LucideIcons, ScaledUniformlyAndCentredInTheArea)
{
    // The x's ink is square: in a 60 × 20 area it becomes 20 × 20 in the middle third.
    const auto image = drawIcon ("x", { 0.0f, 0.0f, 60.0f, 20.0f }, juce::Colours::white, 60, 20);
    EXPECT_TRUE (lit (image, 30, 10)); // the crossing
    EXPECT_TRUE (lit (image, 21, 1));  // the four ends
    EXPECT_TRUE (lit (image, 38, 1));
    EXPECT_TRUE (lit (image, 21, 18));
    EXPECT_TRUE (lit (image, 38, 18));
    for (int y = 0; y < 20; ++y)
    {
        EXPECT_TRUE (dark (image, 17, y));
        EXPECT_TRUE (dark (image, 42, y));
    }
}

TEST (LucideIcons, FilledStarIsRecolouredInFillAndOutline)
{
    const juce::Colour red (0xFFFF0000);
    const auto image = drawIcon ("star-filled", { 0.0f, 0.0f, 48.0f, 48.0f }, red, 48, 48);

    // Fill: the middle is solid red. Outline: no pixel anywhere keeps any white.
    EXPECT_TRUE (near (image.getPixelAt (24, 26), red, 0));
    int redPixels = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            EXPECT_EQ (c.getGreen(), 0) << x << "," << y;
            EXPECT_EQ (c.getBlue(), 0) << x << "," << y;
            redPixels += c.getRed() > 0 ? 1 : 0;
        }
    EXPECT_GT (redPixels, 700);

    // The outline star leaves its middle empty.
    EXPECT_TRUE (dark (drawIcon ("star", { 0.0f, 0.0f, 48.0f, 48.0f }, red, 48, 48), 24, 26));
}
