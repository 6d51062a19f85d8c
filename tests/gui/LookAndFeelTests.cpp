// The look-and-feel: button properties and their readers, the style table, icon placement,
// and pixel probes on what the drawing routines leave in an image.

#include "tests/support/LookTestImages.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

using LF = CustomLookAndFeel;
using Role = LF::ButtonVisualRole;
using namespace LookTestImages;

namespace
{
    // What an untouched canvas pixel is compared with, and the backdrop under most of the
    // translucent colours expected below.
    const juce::Colour black = juce::Colours::black;

    // Takes a var rather than a string, so that a test can also store a role of the wrong type.
    void setRole (juce::Button& b, const juce::var& role) { b.getProperties().set (LF::getButtonRolePropertyId(), role); }

    // Paints in two passes, background then text or icon, with the same state flags for both. The
    // red passed as background colour must leave no trace: the colours expected by the tests
    // follow from role and state alone.
    juce::Image paintButton (LF& lf, juce::TextButton& b, bool highlighted = false, bool down = false)
    {
        // The canvas takes the button's size, so a test has to call setSize before painting.
        auto image = makeCanvas (b.getWidth(), b.getHeight());
        juce::Graphics g (image);
        lf.drawButtonBackground (g, b, juce::Colours::red, highlighted, down);
        lf.drawButtonText (g, b, highlighted, down);
        return image;
    }
}

//==============================================================================
TEST (ButtonProperties, RoleIsLowerCasedButNotTrimmed)
{
    // A button with no role property at all reads as Standard.
    juce::TextButton b;
    EXPECT_EQ (LF::getButtonRole (b), Role::Standard);
    setRole (b, "Primary");
    EXPECT_EQ (LF::getButtonRole (b), Role::Primary);
    // The leading space stays in the comparison, so this matches no role and falls back to
    // Standard. The boolean reader below does trim its strings.
    setRole (b, " primary");
    EXPECT_EQ (LF::getButtonRole (b), Role::Standard);
    setRole (b, "DESTRUCTIVE");
    EXPECT_EQ (LF::getButtonRole (b), Role::Destructive);
    setRole (b, "standard");
    EXPECT_EQ (LF::getButtonRole (b), Role::Standard);
    // A number is not an error either: it matches no role name and gives Standard.
    setRole (b, 1);
    EXPECT_EQ (LF::getButtonRole (b), Role::Standard);
}

TEST (ButtonProperties, BoolPropertiesFromNumbersAndStrings)
{
    juce::TextButton b;
    const auto& id = LF::getButtonIconOnlyPropertyId();
    // Stores the value, then reads it back. For numbers, booleans and strings the tests pass the
    // fallback opposite to the expected answer, so a reader that merely returned its fallback
    // would fail.
    auto read = [&] (const juce::var& v, bool fallback) {
        b.getProperties().set (id, v);
        return LF::getButtonBoolProperty (b, id, fallback);
    };

    // With the property absent the answer is the fallback, whichever it is.
    EXPECT_FALSE (LF::getButtonBoolProperty (b, id, false));
    EXPECT_TRUE (LF::getButtonBoolProperty (b, id, true));
    EXPECT_TRUE (read ("  Yes ", false));
    EXPECT_TRUE (read ("TRUE", false));
    EXPECT_TRUE (read ("1", false));
    // An unrecognised string, even an empty one, means false; it does not bring back the fallback.
    EXPECT_FALSE (read ("on", true));
    EXPECT_FALSE (read ("", true));
    EXPECT_TRUE (read (true, false));
    EXPECT_FALSE (read (false, true));
    EXPECT_TRUE (read (2, false));
    EXPECT_FALSE (read (0, true));
    // A fraction counts as non-zero, so the value must not be truncated to an integer before the
    // test.
    EXPECT_TRUE (read (0.5, false));
    EXPECT_TRUE (read (juce::Array<juce::var> { 1 }, true)); // neither number nor string
    EXPECT_FALSE (read (juce::Array<juce::var> { 1 }, false));

    // The icon goes before the text unless told otherwise.
    EXPECT_TRUE (LF::getButtonBoolProperty (b, LF::getButtonIconBeforeTextPropertyId(), true));
}

TEST (ButtonProperties, IconSizeIsANumberOfAtLeastTwo)
{
    juce::TextButton b;
    // 12 is the size when nothing is stored, and again below when the stored value is neither a
    // number nor a string.
    EXPECT_FLOAT_EQ (LF::getButtonIconSize (b), 12.0f);
    // A numeric string is parsed, so "9" gives 9 rather than the default.
    b.getProperties().set (LF::getButtonIconSizePropertyId(), "9");
    EXPECT_FLOAT_EQ (LF::getButtonIconSize (b), 9.0f);
    b.getProperties().set (LF::getButtonIconSizePropertyId(), 1);
    // Sizes below the minimum are raised to 2, not replaced by the default of 12.
    EXPECT_FLOAT_EQ (LF::getButtonIconSize (b), 2.0f);
    b.getProperties().set (LF::getButtonIconSizePropertyId(), 7.5);
    EXPECT_FLOAT_EQ (LF::getButtonIconSize (b), 7.5f);
    b.getProperties().set (LF::getButtonIconSizePropertyId(), juce::Array<juce::var>());
    EXPECT_FLOAT_EQ (LF::getButtonIconSize (b), 12.0f);

    // The setter stores a double, and a size of 1 passed through it still reads back as 2.
    LF::setButtonIconSize (b, 1.0f);
    EXPECT_TRUE (b.getProperties()[LF::getButtonIconSizePropertyId()].isDouble());
    EXPECT_FLOAT_EQ (LF::getButtonIconSize (b), 2.0f);

    // The two flags are icon-only and icon-before-text, in that order. Each is read back with the
    // opposite fallback, which proves that both were really stored.
    LF::setButtonIcon (b, "undo-2", true, false);
    EXPECT_EQ (b.getProperties()[LF::getButtonIconPropertyId()].toString(), "undo-2");
    EXPECT_TRUE (LF::getButtonBoolProperty (b, LF::getButtonIconOnlyPropertyId(), false));
    EXPECT_FALSE (LF::getButtonBoolProperty (b, LF::getButtonIconBeforeTextPropertyId(), true));
}

//==============================================================================
TEST (ButtonStyle, StyleTableFirstMatchingRowWins)
{
    // The flags of getButtonVisualStyle run enabled, highlighted, down, toggled. Colours are
    // compared as packed ARGB with alpha in the top byte: 0x8C333333 is grey 0x33 at 140 / 255,
    // about 55 % opacity.
    const auto& p = Theme::editorPalette();
    auto argb = [] (juce::Colour c) { return c.getARGB(); };

    // Disabled wins over every role and state.
    for (const auto role : { Role::Standard, Role::Primary, Role::Destructive })
    {
        // Highlighted, down and toggled are all set here, so a row placed ahead of the disabled
        // one would show up at once.
        const auto s = LF::getButtonVisualStyle (role, false, true, true, true);
        EXPECT_EQ (argb (s.outline), 0x8C333333u);
        EXPECT_EQ (argb (s.fill), 0x0F070707u);
        EXPECT_EQ (argb (s.text), 0xFF666666u);
    }

    // The idle standard button has no visible fill, so just the alpha is checked; the colour
    // behind a zero alpha makes no difference.
    auto s = LF::getButtonVisualStyle (Role::Standard, true, false, false, false);
    EXPECT_EQ (argb (s.outline), argb (p.border));
    EXPECT_EQ (s.fill.getAlpha(), 0);
    EXPECT_EQ (argb (s.text), 0xE6FFFFFFu);

    s = LF::getButtonVisualStyle (Role::Standard, true, true, false, false);
    EXPECT_EQ (argb (s.outline), 0xFF4A4A4Au);
    EXPECT_EQ (argb (s.fill), 0xA61F1F1Fu);
    EXPECT_EQ (argb (s.text), 0xF2FFFFFFu);

    // Highlighted and down are both set and the down row wins: the same grey as for highlighting,
    // now opaque instead of at alpha 0xA6.
    s = LF::getButtonVisualStyle (Role::Standard, true, true, true, false);
    EXPECT_EQ (argb (s.fill), 0xFF1F1F1Fu);
    EXPECT_EQ (argb (s.text), 0xFAFFFFFFu);

    // A toggled standard button looks primary.
    s = LF::getButtonVisualStyle (Role::Standard, true, false, false, true);
    EXPECT_EQ (argb (s.outline), 0xF25CDCFFu);
    EXPECT_EQ (argb (s.fill), 0x335CDCFFu);
    EXPECT_EQ (argb (s.text), 0xFA5CDCFFu);

    // Pressing a primary button makes the outline opaque and raises the fill from alpha 0x33 (20
    // %) to 0x47 (28 %).
    s = LF::getButtonVisualStyle (Role::Primary, true, true, true, false);
    EXPECT_EQ (argb (s.outline), 0xFF5CDCFFu);
    EXPECT_EQ (argb (s.fill), 0x475CDCFFu);

    // Down is matched before toggled: with both set the fill alpha is 0x2E, while toggled alone
    // gives 0x33 further down.
    s = LF::getButtonVisualStyle (Role::Destructive, true, true, true, true);
    EXPECT_EQ (argb (s.outline), 0xE6EF4444u);
    EXPECT_EQ (argb (s.fill), 0x2EEF4444u);
    EXPECT_EQ (argb (s.text), 0xF2EF4444u);

    // Highlighting alone strengthens outline and fill but leaves the text white; it turns red when
    // the button is down.
    s = LF::getButtonVisualStyle (Role::Destructive, true, true, false, false);
    EXPECT_EQ (argb (s.outline), 0xBFEF4444u);
    EXPECT_EQ (argb (s.fill), 0x1FEF4444u);
    EXPECT_EQ (argb (s.text), 0xEBFFFFFFu);

    // A toggled destructive button keeps its red, unlike the standard one, which takes on the
    // primary colours.
    s = LF::getButtonVisualStyle (Role::Destructive, true, false, false, true);
    EXPECT_EQ (argb (s.fill), 0x33EF4444u);

    s = LF::getButtonVisualStyle (Role::Destructive, true, false, false, false);
    EXPECT_EQ (argb (s.outline), 0x8CEF4444u);
    EXPECT_EQ (argb (s.fill), 0x0DEF4444u);
}

//==============================================================================
TEST (ButtonIconLayout, CentredIconIsTheSizeAtMostTheContent)
{
    // The content is the button less 3 px on each side, here 14 x 14. The 7 px icon fits, so it
    // starts at (20 - 7) / 2 = 6.5.
    EXPECT_EQ (ButtonIconLayout::centredIcon (20, 20, 7.0f), juce::Rectangle<float> (6.5f, 6.5f, 7.0f, 7.0f));
    // A requested size of 30 is cut to the 14 px of content, which puts the icon at the inset
    // itself.
    EXPECT_EQ (ButtonIconLayout::centredIcon (20, 20, 30.0f), juce::Rectangle<float> (3.0f, 3.0f, 14.0f, 14.0f));
    // Insets of 3 px leave no content in a 4 px button. The size then stops at 2, and the square
    // is centred on the inset point (3, 3).
    EXPECT_EQ (ButtonIconLayout::centredIcon (4, 4, 12.0f), juce::Rectangle<float> (2.0f, 2.0f, 2.0f, 2.0f));
}

TEST (ButtonIconLayout, IconAndTextAreCentredTogether)
{
    // 100 × 26: content 94 × 20, icon min (20 - 6, 12) = 12, text 40 wide.
    auto before = ButtonIconLayout::iconAndText (100, 26, 12.0f, 40.0f, true);
    // Icon, a gap of 4 and text take 12 + 4 + 40 = 56 px, so the group starts at 3 + (94 - 56) / 2
    // = 22 and the text at 22 + 12 + 4 = 38. The text box is as wide as the room left beside the
    // icon, 94 - 12 - 4 = 78, not the measured 40.
    EXPECT_FALSE (before.centredIconOnly);
    EXPECT_EQ (before.icon, juce::Rectangle<float> (22.0f, 7.0f, 12.0f, 12.0f));
    EXPECT_EQ (before.textBox, juce::Rectangle<int> (38, 3, 78, 20));

    auto after = ButtonIconLayout::iconAndText (100, 26, 12.0f, 40.0f, false);
    // In the reverse order the text takes the group's start at 22 and the icon follows at 22 + 40
    // + 4 = 66.
    EXPECT_EQ (after.textBox, juce::Rectangle<int> (22, 3, 78, 20));
    EXPECT_EQ (after.icon, juce::Rectangle<float> (66.0f, 7.0f, 12.0f, 12.0f));

    // Text wider than the room is measured as the room.
    auto wide = ButtonIconLayout::iconAndText (100, 26, 12.0f, 500.0f, true);
    // The 500 px count as 78, so the group fills all 94 px of content and starts at its left edge.
    EXPECT_FLOAT_EQ (wide.icon.getX(), 3.0f);

    // Too narrow for icon, gap and text: the centred icon alone.
    auto narrow = ButtonIconLayout::iconAndText (20, 26, 12.0f, 40.0f, true);
    // The content is 14 px wide here, less than the 12 + 4 that the icon and gap need before any
    // text.
    EXPECT_TRUE (narrow.centredIconOnly);
    EXPECT_EQ (narrow.icon, ButtonIconLayout::centredIcon (20, 26, 12.0f));
}

//==============================================================================
TEST (LookAndFeelPixels, ButtonOutlineIsOneCrispPixelInsetByOne)
{
    LF lf;
    juce::TextButton b;
    setRole (b, "standard");
    b.setSize (40, 20);

    const auto image = paintButton (lf, b);
    const auto border = Theme::editorPalette().border;
    // The outline runs along columns 1 and 38 and rows 1 and 18, with square corners. Exact
    // equality matters: a line off the pixel grid would spread over two pixels at partial
    // strength.
    for (const auto& [x, y] : { std::pair { 1, 10 }, { 38, 10 }, { 20, 1 }, { 20, 18 }, { 1, 1 }, { 38, 18 } })
        EXPECT_EQ (image.getPixelAt (x, y), border) << x << "," << y;
    // The neighbours on both sides of the line stay black, and so does the middle, since the idle
    // standard fill is transparent.
    for (const auto& [x, y] : { std::pair { 0, 10 }, { 39, 10 }, { 20, 0 }, { 20, 19 }, { 2, 10 }, { 20, 2 }, { 20, 10 } })
        EXPECT_EQ (image.getPixelAt (x, y), black) << x << "," << y;
}

TEST (LookAndFeelPixels, HighlightedAndPrimaryFills)
{
    LF lf;
    juce::TextButton b;
    b.setSize (40, 20);

    // No role is set yet, so this is the standard style. Its opaque outline must match exactly,
    // while colours blended over black get a small allowance for rounding.
    auto image = paintButton (lf, b, true, false);
    EXPECT_TRUE (near (image.getPixelAt (1, 10), juce::Colour (0xFF4A4A4A), 0));
    EXPECT_TRUE (near (image.getPixelAt (5, 5), over (black, juce::Colour (0xA61F1F1F)), 1));

    setRole (b, "Primary");
    image = paintButton (lf, b);
    EXPECT_TRUE (near (image.getPixelAt (1, 10), over (black, juce::Colour (0xF25CDCFF)), 2));
    EXPECT_TRUE (near (image.getPixelAt (5, 5), over (black, juce::Colour (0x335CDCFF)), 1));
    EXPECT_EQ (image.getPixelAt (0, 10), black);
}

TEST (LookAndFeelPixels, ChromelessButtonsDrawOnlyIconAndText)
{
    LF lf;
    juce::TextButton b;
    setRole (b, "primary");
    b.setClickingTogglesState (true);
    b.setToggleState (true, juce::dontSendNotification);
    // The flag is stored as a string on purpose: the drawing code has to accept the same spellings
    // as the boolean reader.
    b.getProperties().set (LF::getButtonIconChromelessPropertyId(), "yes");
    b.setSize (60, 30);

    {
        auto image = makeCanvas (60, 30);
        juce::Graphics g (image);
        // Primary, toggled, highlighted and down would together give a strong outline and fill;
        // chromeless has to suppress both and leave the canvas untouched.
        lf.drawButtonBackground (g, b, juce::Colours::red, true, true);
        EXPECT_EQ (countChanged (image, black), 0);
    }

    // An icon-only chromeless "x" (24 px, strokes 3.4 px wide): accent at its crossing, nothing on
    // the outline row or in the corners.
    LF::setButtonIcon (b, "x", true, true);
    LF::setButtonIconSize (b, 24.0f);
    const auto image = paintButton (lf, b);
    // The 24 px icon just fits the 30 px height less its insets and is centred on (30, 15). It is
    // in the accent colour because the button is toggled.
    EXPECT_TRUE (near (image.getPixelAt (30, 15), LF::ColorScheme::ACCENT, 2));
    for (int x = 0; x < 60; ++x)
    {
        // Rows 1 and 28 are where the outline of a 30 px high button would lie.
        EXPECT_EQ (image.getPixelAt (x, 1), black);
        EXPECT_EQ (image.getPixelAt (x, 28), black);
    }
    EXPECT_EQ (image.getPixelAt (1, 15), black);
    // Inside the button but outside the icon, which spans x 18 to 42, so a fill would show here.
    EXPECT_EQ (image.getPixelAt (5, 5), black);
}

TEST (LookAndFeelPixels, DisabledPrimaryButtonUsesTheDisabledColours)
{
    LF lf;
    juce::Component parent;
    juce::TextButton b;
    // A JUCE component counts as enabled only while its parents are, so the button must be
    // attached for the parent to disable it. Its own flag is never changed.
    parent.addAndMakeVisible (b);
    setRole (b, "primary");
    LF::setButtonIcon (b, "x", true, true);
    LF::setButtonIconSize (b, 48.0f);
    b.setSize (60, 60);

    // Enabled: accent outline, white icon.
    auto image = paintButton (lf, b);
    EXPECT_TRUE (near (image.getPixelAt (1, 30), over (black, juce::Colour (0xF25CDCFF)), 2));
    EXPECT_TRUE (near (image.getPixelAt (30, 30), juce::Colours::white, 1));

    // Disabled through its parent: dim outline, nearly invisible fill, grey icon.
    parent.setEnabled (false);
    // Highlighted and down are passed as true to check that the disabled colours win in the
    // drawing as they do in the style table.
    image = paintButton (lf, b, true, true);
    EXPECT_TRUE (near (image.getPixelAt (1, 30), over (black, juce::Colour (0x8C333333)), 1));
    EXPECT_TRUE (near (image.getPixelAt (4, 4), over (black, juce::Colour (0x0F070707)), 1));
    EXPECT_TRUE (near (image.getPixelAt (30, 30), LF::ColorScheme::TEXT_DISABLED, 1));
}

TEST (LookAndFeelPixels, IconColourFollowsDownAndToggle)
{
    LF lf;
    juce::TextButton b;
    LF::setButtonIcon (b, "x", true, true);
    LF::setButtonIconSize (b, 48.0f);
    b.setSize (60, 60);

    // Highlighting does not tint the icon: it stays opaque white and turns to the accent when down
    // or toggled. The 48 px size makes the strokes wide enough to cover the probed centre pixel
    // fully.
    EXPECT_TRUE (near (paintButton (lf, b, true, false).getPixelAt (30, 30), juce::Colours::white, 1));
    EXPECT_TRUE (near (paintButton (lf, b, true, true).getPixelAt (30, 30), LF::ColorScheme::ACCENT, 1));
    b.setClickingTogglesState (true);
    b.setToggleState (true, juce::dontSendNotification);
    // Neither highlighted nor down this time, so the accent can come from the toggle state alone.
    EXPECT_TRUE (near (paintButton (lf, b).getPixelAt (30, 30), LF::ColorScheme::ACCENT, 1));
}

TEST (LookAndFeelPixels, UnknownIconFallsBackToTheText)
{
    LF lf;
    juce::TextButton b ("<");
    // No drawing exists under this name, so the label is drawn even though the button is marked
    // icon-only.
    LF::setButtonIcon (b, "chevron-up", true, true);
    LF::setButtonIconSize (b, 7.0f);
    b.setSize (20, 20);

    auto drawn = makeCanvas (20, 20);
    {
        // Only the text pass runs, so no outline or fill gets into the comparison. The Graphics
        // object ends with its block, before the pixels are read.
        juce::Graphics g (drawn);
        lf.drawButtonText (g, b, false, false);
    }

    auto expected = makeCanvas (20, 20);
    {
        juce::Graphics g (expected);
        // Repeats the label drawing by hand: the 13 px mono font, the idle standard text colour,
        // centred in the whole button. A change to any of these in drawButtonText has to be made
        // here too.
        g.setFont (LF::makeMonoFont (13.0f, false));
        g.setColour (juce::Colour (0xE6FFFFFF));
        g.drawText ("<", 0, 0, 20, 20, juce::Justification::centred, true);
    }

    // Guards the comparison below: two blank images would also be equal.
    EXPECT_GT (countChanged (drawn, black), 5);
    EXPECT_TRUE (sameImage (drawn, expected));

    // A known icon replaces the text entirely.
    LF::setButtonIcon (b, "chevron-left", true, true);
    auto icon = makeCanvas (20, 20);
    {
        juce::Graphics g (icon);
        lf.drawButtonText (g, b, false, false);
    }
    EXPECT_FALSE (sameImage (icon, expected));
    // The icon's box starts at x = 6.5, so columns 0 to 5 must stay black; column 6 may be partly
    // covered.
    EXPECT_EQ (countChanged (icon.getClippedImage ({ 0, 0, 6, 20 }), black), 0); // inside (6.5, 6.5, 7, 7)
}

TEST (LookAndFeelPixels, PopupSeparatorIsOneRowAtTheEvenMiddle)
{
    LF lf;
    // The row is (height - 1) / 2 in whole numbers: 9 / 2 = 4, 10 / 2 = 5 and 0 / 2 = 0. An even
    // height therefore takes the upper of its two middle rows.
    for (const auto& [height, row] : { std::pair { 10, 4 }, { 11, 5 }, { 1, 0 } })
    {
        auto image = makeCanvas (40, 12);
        {
            juce::Graphics g (image);
            // The item is also active, highlighted and has a text, but being a separator it must
            // show neither highlight nor text.
            lf.drawPopupMenuItem (g, { 0, 0, 40, height }, true, true, true, false, false, "ignored", {}, nullptr, nullptr);
        }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x)
            {
                // The line stops 5 px short of each side, covering x 5 to 34 of 40. The loops
                // visit the whole canvas, including the rows below the item, so stray pixels fail
                // too.
                const bool onLine = y == row && x >= 5 && x < 35;
                EXPECT_EQ (image.getPixelAt (x, y), onLine ? LF::ColorScheme::BACKGROUND_LIGHT : black)
                    << "height " << height << " at " << x << "," << y;
            }
    }
}

TEST (LookAndFeelPixels, HighlightedPopupItemFillsInsideTheOutline)
{
    LF lf;
    auto image = makeCanvas (60, 22);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, { 0, 0, 60, 22 }, false, true, true, false, false, {}, {}, nullptr, nullptr);
    }
    // The highlight is inset by one column on the left and right but not at the top: it reaches
    // row 0, and columns 0 and 59 stay black.
    EXPECT_EQ (image.getPixelAt (0, 10), black);
    EXPECT_EQ (image.getPixelAt (1, 10), LF::ColorScheme::BACKGROUND_LIGHT);
    EXPECT_EQ (image.getPixelAt (58, 0), LF::ColorScheme::BACKGROUND_LIGHT);
    EXPECT_EQ (image.getPixelAt (59, 10), black);
}

TEST (LookAndFeelPixels, ScrollBarThumbOfSizeZeroDrawsOnlyTheTrack)
{
    LF lf;
    juce::ScrollBar bar (true);
    const auto track = over (black, LF::ColorScheme::BACKGROUND_DARKEST.withAlpha ((juce::uint8) 0x2E));

    auto image = makeCanvas (12, 60);
    {
        juce::Graphics g (image);
        // A thumb size of 0 with the mouse over and down: even then no outline or sliver of a
        // thumb may appear on the track.
        lf.drawScrollbar (g, bar, 0, 0, 12, 60, true, 10, 0, true, true);
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_TRUE (near (image.getPixelAt (x, y), track, 1));

    image = makeCanvas (12, 60);
    {
        juce::Graphics g (image);
        lf.drawScrollbar (g, bar, 0, 0, 12, 60, true, 10, 20, false, true);
    }
    // The thumb covers rows 10 to 29 and its outline is inset by one pixel, so it runs from row 11
    // to 28 and column 1 to 10.
    EXPECT_EQ (image.getPixelAt (1, 11), LF::ColorScheme::BACKGROUND_LIGHT);
    EXPECT_EQ (image.getPixelAt (10, 28), LF::ColorScheme::BACKGROUND_LIGHT);
    // The mouse is down, so the inside is accent at alpha 0x99 (60 %), blended over the track
    // rather than over bare black.
    EXPECT_TRUE (near (image.getPixelAt (5, 20), over (track, LF::ColorScheme::ACCENT.withAlpha ((juce::uint8) 0x99)), 1));
    EXPECT_TRUE (near (image.getPixelAt (5, 10), track, 1));
}

TEST (LookAndFeelPixels, ComboBoxOutlineDarkensWhenDisabled)
{
    LF lf;
    juce::ComboBox box;
    box.setSize (100, 24);
    for (const bool enabled : { true, false })
    {
        box.setEnabled (enabled);
        auto image = makeCanvas (100, 24);
        {
            juce::Graphics g (image);
            lf.drawComboBox (g, 100, 24, false, 76, 0, 24, 24, box);
        }
        // Both outline colours are opaque, so disabling shows as a darker grey and not as a lower
        // alpha.
        EXPECT_EQ (image.getPixelAt (1, 12).getARGB(), enabled ? 0xFF2A2A2Au : 0xFF202020u);
        EXPECT_EQ (image.getPixelAt (0, 12), black);
        EXPECT_EQ (image.getPixelAt (2, 12), black); // not filled
    }
}

TEST (LookAndFeelPixels, LinearSliderLinesAreTwoCrispRows)
{
    LF lf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    for (const bool enabled : { true, false })
    {
        slider.setEnabled (enabled);
        auto image = makeCanvas (100, 20);
        {
            juce::Graphics g (image);
            // The thumb is at x = 50, so x = 30 probes the value line and x = 80 the bare track.
            lf.drawLinearSlider (g, 0, 0, 100, 20, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
        }
        // The value line is drawn over the track.
        const auto track = over (black, LF::ColorScheme::BACKGROUND_LIGHT.withAlpha ((juce::uint8) (enabled ? 0x99 : 0x4C)));
        // The enabled value line is translucent and lets the track through, so it is blended over
        // it; the disabled one is opaque and hides the track.
        const auto value = enabled ? over (track, LF::ColorScheme::ACCENT.withAlpha ((juce::uint8) 0xCC)) : LF::ColorScheme::TEXT_DISABLED;
        const auto thumb = enabled ? LF::ColorScheme::ACCENT : LF::ColorScheme::TEXT_DISABLED;

        EXPECT_TRUE (near (image.getPixelAt (30, 9), value, 1));
        EXPECT_TRUE (near (image.getPixelAt (30, 10), value, 1));
        // The line is 2 px thick around y = 10, filling rows 9 and 10. Rows 8 and 11 stay black if
        // it sits on the pixel grid.
        EXPECT_EQ (image.getPixelAt (30, 8), black);
        EXPECT_EQ (image.getPixelAt (30, 11), black);
        EXPECT_TRUE (near (image.getPixelAt (80, 9), track, 1));
        // Row 7 lies above both lines, so the colour found there belongs to the thumb.
        EXPECT_TRUE (near (image.getPixelAt (50, 7), thumb, 1));
    }
}

TEST (LookAndFeelPixels, RotaryRingHasTrackAndValueArcOnly)
{
    LF lf;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // JUCE measures rotary angles clockwise from the top: 1.2 pi is 216 degrees and 2.8 pi is 504,
    // which is 144 one turn later. The sweep is 288 degrees and leaves a gap of 72 around the
    // bottom.
    const float start = juce::MathConstants<float>::pi * 1.2f;
    const float end = juce::MathConstants<float>::pi * 2.8f;

    auto render = [&] (float proportion) {
        auto image = makeCanvas (100, 100);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 100, 100, proportion, start, end, knob);
        return image;
    };

    // A 100-pixel square: centre (50, 52), radius 45, so the ring's top crosses row 7.
    auto full = render (1.0f);
    EXPECT_TRUE (near (full.getPixelAt (50, 7), LF::ColorScheme::ACCENT, 2));
    // The leftmost point of the ring, at 50 - 45 = 5.
    EXPECT_TRUE (near (full.getPixelAt (5, 52), LF::ColorScheme::ACCENT, 2));
    EXPECT_EQ (full.getPixelAt (50, 52), black); // no centre dot, no pointer
    // A closed ring would cross here, near 52 + 45 = 97.
    EXPECT_EQ (full.getPixelAt (50, 96), black); // the gap at the bottom

    auto empty = render (0.0f);
    // At proportion 0 there is no value arc, so the top shows the track at alpha 0x80 over black.
    EXPECT_TRUE (near (empty.getPixelAt (50, 7), over (black, LF::ColorScheme::BACKGROUND_LIGHT.withAlpha ((juce::uint8) 0x80)), 2));

    knob.setEnabled (false);
    auto disabled = render (1.0f);
    // Although the proportion is 1, a disabled knob shows no accent at the top, just the track,
    // dimmed from alpha 0x80 to 0x4C.
    EXPECT_TRUE (near (disabled.getPixelAt (50, 7), over (black, LF::ColorScheme::BACKGROUND_LIGHT.withAlpha ((juce::uint8) 0x4C)), 2));
}
