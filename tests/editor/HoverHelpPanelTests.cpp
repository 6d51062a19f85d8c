// The hover-help panel: its text, wrapping, size, placement inside the editor and painting.

#include "support/HeadlessWindow.h"
#include "tests/support/LookTestImages.h"
#include "editor/HoverHelpPanel.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

using HeadlessTest::HeadlessWindow;

namespace
{
    // The editor sits away from the screen's origin, so its screen and local coordinates differ by
    // (200, 100). The placement tests give moveTo() screen points and compare bounds relative to
    // the editor, so a mix-up of the two spaces shows as an offset of that size.
    const juce::Rectangle<int> editorScreenBounds { 200, 100, 480, 270 };

    // Measures a line by its glyphs, in the font the width tests expect for body text. The -1
    // takes in the whole line and true counts white space too. If the panel's body font changes,
    // this one has to follow or the expected widths drift.
    float bodyWidth (const juce::String& line)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (CustomLookAndFeel::makeMonoFont (11.0f, false), line, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    // Undoes the wrapping by putting one space at each line break. The result equals the source
    // text only if that text has single spaces and no line breaks.
    juce::String words (const juce::StringArray& lines)
    {
        return lines.joinIntoString (" ");
    }

    juce::Image paintedOnBlack (HoverHelpPanel& panel)
    {
        auto image = LookTestImages::makeCanvas (panel.getWidth(), panel.getHeight());
        {
            // The inner scope ends the Graphics before the image is returned, so that all drawing
            // has reached the pixels. Passing true paints the panel without applying its
            // component-level alpha.
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
        }
        return image;
    }
}

//==============================================================================
TEST (HoverHelpPanelText, TrailingDot)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // White space is trimmed at both ends but kept inside, and a dot is added unless the text
    // already ends in a full stop, question mark or exclamation mark. Blank text stays empty
    // instead of becoming a lone dot.
    const Case cases[] = {
        { "  Open the menu  ", "Open the menu." },
        { "Open the menu.", "Open the menu." },
        { "Really?", "Really?" },
        { "  Go!\n", "Go!" },
        { "Two lines\nof help\t", "Two lines\nof help." },
        { "   ", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HoverHelpPanel::withTrailingDot (c.in), juce::String (c.out)) << "'" << c.in << "'";
}

TEST (HoverHelpPanelWrap, LinesAndSize)
{
    const juce::String longWord = juce::String::repeatedString ("x", 60);

    struct Case
    {
        const char* name;
        juce::String title, body;
        juce::StringArray lines;
        int height;
    };
    // Heights add up from 10 pixels of padding above and below, 15 per row, and 20 for a title
    // (its row and a 5-pixel gap). "with title" is 20 + 20 + 15 = 55, and "title only" keeps the
    // gap, giving 40. An empty paragraph still takes a row, while a word too long for a line is
    // left whole on its own.
    const Case cases[] = {
        { "short", "", "Open the menu.", { "Open the menu." }, 35 },
        { "with title", "Amount.", "Open the menu.", { "Open the menu." }, 55 },
        { "title only", "Amount.", "", {}, 40 },
        { "empty", "", "", {}, 20 },
        { "paragraphs", "", "One.\nTwo.\nThree.", { "One.", "Two.", "Three." }, 65 },
        { "empty paragraph", "", "One.\n\nTwo.", { "One.", "", "Two." }, 65 },
        { "blank runs", "", "  spaced   out\twords.", { "spaced out words." }, 35 },
        { "long word", "", longWord, { longWord }, 35 },
        { "long word between", "", "a " + longWord + " b.", { "a", longWord, "b." }, 65 },
        { "quoted words stay together", "", "word word word word word word word word \"keep these words together\" end.", { "word word word word word word word word", "\"keep these words together\" end." }, 50 },
    };

    for (const auto& c : cases)
    {
        // Every case replaces earlier content, as the panel's next help does.
        HoverHelpPanel panel;
        panel.setContent ("Earlier.", "Earlier help.");
        panel.setContent (c.title, c.body);
        EXPECT_EQ (panel.getLines(), c.lines) << c.name;
        // A title left over from the earlier content would add 20 pixels here, so "short" would
        // come out at 55 instead of 35.
        EXPECT_EQ (panel.getHeight(), c.height) << c.name;
    }
}

TEST (HoverHelpPanelWrap, WidthFollowsTheWidestLine)
{
    HoverHelpPanel panel;

    panel.setContent ("", "Open the menu.");
    EXPECT_EQ (panel.getWidth(), 140); // narrow texts get the smallest box

    panel.setContent ("", "How much of the effect is applied.");
    const int widest = juce::roundToInt (bodyWidth ("How much of the effect is applied."));
    // These bounds keep the sample between the two width limits: 140 - 24 = 116 and 280 - 24 =
    // 256. Outside them the box would be held at a limit and the sum below would not apply.
    ASSERT_GE (widest, 116);
    ASSERT_LT (widest, 256);
    EXPECT_EQ (panel.getWidth(), widest + 24);

    panel.setContent ("", juce::String::repeatedString ("x", 60));
    EXPECT_EQ (panel.getWidth(), 280); // a word wider than a line stops the box at 280
}

TEST (HoverHelpPanelWrap, GreedyLinesNeverExceedTheWrapWidth)
{
    const juce::String text = "Sweeps a resonant high-pass filter up from the bottom while band-limited noise "
                              "follows the sweep, the signal is saturated, cross-fed echoes open the space and "
                              "the side component is boosted for width.";
    HoverHelpPanel panel;
    panel.setContent ("", text);

    const auto& lines = panel.getLines();
    ASSERT_GE (lines.size(), 3);
    // No word may be lost, repeated or moved by the wrapping.
    EXPECT_EQ (words (lines), text);

    float widest = 0.0f;
    for (int i = 0; i < lines.size(); ++i)
    {
        widest = juce::jmax (widest, bodyWidth (lines[i]));
        EXPECT_LE (bodyWidth (lines[i]), 256.0f) << lines[i];
        // The next line's first word would not have fitted on this one.
        if (i + 1 < lines.size())
        {
            // If the next line is a single word, upToFirstOccurrenceOf() finds no space and
            // returns the whole line, so the check holds for that case too.
            EXPECT_GT (bodyWidth (lines[i] + " " + lines[i + 1].upToFirstOccurrenceOf (" ", false, false)), 256.0f) << lines[i];
        }
    }
    EXPECT_EQ (panel.getWidth(), juce::roundToInt (widest) + 24);
}

TEST (HoverHelpPanelWrap, NewContentKeepsThePosition)
{
    HoverHelpPanel panel;
    panel.setTopLeftPosition (30, 40);
    panel.setContent ("", "Open the menu.");
    EXPECT_EQ (panel.getPosition(), juce::Point<int> (30, 40));

    panel.setContent ("", "One.\nTwo.");
    // Two rows make 20 + 2 * 15 = 50, and the short lines leave the width at its minimum of 140.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (30, 40, 140, 50));
}

//==============================================================================
TEST (HoverHelpPanelPlacement, NearEachEdgeAndCorner)
{
    HeadlessWindow editor { editorScreenBounds };
    HoverHelpPanel panel;
    editor.addChildComponent (panel);
    // The size is set directly, so the expected positions don't depend on text or font.
    panel.setSize (200, 65);

    // Below and right of the pointer by (14, 18); flipped to the left or above where the panel
    // would come closer than 6 pixels to the editor's edge.
    struct Case
    {
        const char* name;
        juce::Point<int> pointer;
        juce::Point<int> topLeft;
    };
    // Each axis flips on its own: "right" changes only x, to 479 - 14 - 200 = 265. The last two
    // cases pin the limit. From (260, 181) the panel ends at 474 and 264, exactly 6 short of 480
    // and 270. One pixel further it flips both ways, to 261 - 14 - 200 = 47 and 182 - 18 - 65 =
    // 99.
    const Case cases[] = {
        { "centre", { 240, 135 }, { 254, 153 } },
        { "top-left", { 2, 2 }, { 16, 20 } },
        { "top", { 240, 1 }, { 254, 19 } },
        { "top-right", { 478, 2 }, { 264, 20 } },
        { "right", { 479, 135 }, { 265, 153 } },
        { "bottom-right", { 478, 268 }, { 264, 185 } },
        { "bottom", { 240, 269 }, { 254, 186 } },
        { "bottom-left", { 1, 268 }, { 15, 185 } },
        { "left", { 0, 135 }, { 14, 153 } },
        { "last spot without flipping", { 260, 181 }, { 274, 199 } },
        { "first spot flipped", { 261, 182 }, { 47, 99 } },
    };

    for (const auto& c : cases)
    {
        panel.moveTo (c.pointer + editorScreenBounds.getPosition());
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, 200, 65)) << c.name;
    }
}

TEST (HoverHelpPanelPlacement, AlwaysInsideTheEditor)
{
    HeadlessWindow editor { editorScreenBounds };
    HoverHelpPanel panel;
    editor.addChildComponent (panel);
    const auto inside = editor.getLocalBounds().reduced (6);

    // The larger sizes reach spots where flipping is not enough. At y = 135 a height of 230 would
    // end at 383 below the pointer and start at -113 above it, so the panel must be pushed back
    // inside the margins.
    for (const auto size : { juce::Point<int> (140, 35), juce::Point<int> (280, 125), juce::Point<int> (280, 230) })
    {
        panel.setSize (size.x, size.y);
        // The grid runs past the editor on all sides, so pointers outside it are covered as well.
        for (int y = -20; y <= 290; y += 10)
        {
            for (int x = -20; x <= 500; x += 10)
            {
                panel.moveTo (editorScreenBounds.getPosition() + juce::Point<int> (x, y));
                ASSERT_TRUE (inside.contains (panel.getBounds())) << size.toString() << " at " << x << ", " << y;
            }
        }
    }

    // A panel larger than the room left inside the margins sits at the top-left margin.
    panel.setSize (470, 300);
    panel.moveTo (editorScreenBounds.getCentre());
    // The margins leave 468 by 258, less than the panel on both axes, so it overflows to the right
    // and below while its top-left corner stays in view.
    EXPECT_EQ (panel.getPosition(), juce::Point<int> (6, 6));
}

TEST (HoverHelpPanelPaint, BoxTitleAndBody)
{
    const auto& palette = Theme::editorPalette();
    HoverHelpPanel panel;
    panel.setContent ("Amount.", "How much of the effect is applied.");
    // The areas sampled below rest on this height: title row from 10 to 25, gap to 30, body row to
    // 45, then padding to 55.
    ASSERT_EQ (panel.getHeight(), 55);

    const auto image = paintedOnBlack (panel);

    const auto fill = LookTestImages::over (juce::Colours::black, palette.hoverPanelBackground.withAlpha ((juce::uint8) 0xFA));
    // (5, 5) lies in the padding, clear of border and text, so it shows the fill alone.
    EXPECT_TRUE (LookTestImages::near (image.getPixelAt (5, 5), fill));
    // The border is blended over the fill, and its colour at the very corner means the box has
    // square corners.
    EXPECT_TRUE (LookTestImages::near (image.getPixelAt (0, 0), fill.overlaidWith (palette.hoverPanelBorder)));
    EXPECT_TRUE (LookTestImages::near (image.getPixelAt (panel.getWidth() - 1, 20), fill.overlaidWith (palette.hoverPanelBorder)));

    auto countNear = [&] (juce::Rectangle<int> area, juce::Colour colour) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (LookTestImages::isInk (image.getPixelAt (x, y), fill, colour))
                    ++n;
        return n;
    };

    // Ink of each colour over the panel's fill.
    const auto title = fill.overlaidWith (palette.hoverPanelTitle);
    const auto body = fill.overlaidWith (palette.hoverPanelText);
    const int w = panel.getWidth();

    // The accent title in its row, the body in the row after the 5-pixel gap, nothing below.
    EXPECT_GT (countNear ({ 10, 10, w - 20, 15 }, title), 10);
    EXPECT_EQ (countNear ({ 10, 10, w - 20, 15 }, body), 0);
    EXPECT_GT (countNear ({ 10, 30, w - 20, 15 }, body), 10);
    EXPECT_EQ (countNear ({ 10, 30, w - 20, 15 }, title), 0);
    // This area leaves out the border's columns and bottom row, which could otherwise be counted
    // as ink.
    EXPECT_EQ (countNear ({ 1, 46, w - 2, 8 }, body), 0);
}

TEST (HoverHelpPanelPaint, RowsAreEvenlySpaced)
{
    // Three equal lines must look the same, 15 pixels apart, each row with the same ink.
    HoverHelpPanel panel;
    panel.setContent ("", "Same row.\nSame row.\nSame row.");
    ASSERT_EQ (panel.getHeight(), 65);

    const auto image = paintedOnBlack (panel);

    // Without a title the first row starts at y = 10, so the three start at 10, 25 and 40.
    // getClippedImage() still refers to the full image's pixels, and createCopy() makes each row
    // an image of its own.
    const auto row = [&] (int index) { return image.getClippedImage ({ 1, 10 + 15 * index, panel.getWidth() - 2, 15 }).createCopy(); };
    EXPECT_TRUE (LookTestImages::sameImage (row (0), row (1)));
    EXPECT_TRUE (LookTestImages::sameImage (row (1), row (2)));
}
