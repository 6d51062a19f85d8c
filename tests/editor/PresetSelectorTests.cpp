// The preset strip driven with real mouse events through its own peer: the chevrons call
// onPrevious and onNext once per click, the name carries the edited marker and the
// description as its tooltip, and everything dims and stops when a parent is disabled.

#include "support/HeadlessWindow.h"
#include "editor/PresetSelector.h"
#include "gui/CustomLookAndFeel.h"
#include "engine/FactoryPresets.h"
#include "tests/support/LookTestImages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LookTestImages;
using namespace HeadlessTest;
using R = juce::Rectangle<int>;

namespace
{
    /** A 200 × 24 selector with counted callbacks, as the editor places it. */
    struct SelectorFixture : ::testing::Test
    {
        // The callbacks capture this and bump the counters beside the selector, so a test reads
        // its clicks straight from previous and next.
        SelectorFixture()
        {
            // The click points and text rectangles used below are worked out for exactly this
            // size.
            selector.setBounds (0, 0, 200, 24);
            selector.onPrevious = [this] { ++previous; };
            selector.onNext = [this] { ++next; };
        }

        // Child 0 is the previous chevron and child 1 the next; the layout, icon and tooltip tests
        // rely on the same order.
        juce::Button& button (int index) { return *dynamic_cast<juce::Button*> (selector.getChildComponent (index)); }

        PresetSelector selector;
        int previous = 0;
        int next = 0;
    };

    // Centres of the rectangles that the layout test expects at 200 x 24: the previous button
    // spans x 0 to 20 and y 2 to 22, giving (10, 12); the next starts at 24, giving 34; the name
    // starts at 52 and is 148 wide, giving 52 + 74 = 126.
    const juce::Point<float> previousCentre { 10.0f, 12.0f };
    const juce::Point<float> nextCentre { 34.0f, 12.0f };
    const juce::Point<float> nameCentre { 126.0f, 12.0f };

    /** Counts the repaints a component asks for, whether or not anything is on screen. */
    struct RepaintCounter : juce::CachedComponentImage
    {
        explicit RepaintCounter (int& c) : count (c) {}
        void paint (juce::Graphics&) override {}
        // Called for a repaint of the whole component, while invalidate gets the partial ones;
        // both count, so neither kind slips past. Returning true lets JUCE carry the repaint on as
        // usual.
        bool invalidateAll() override
        {
            ++count;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++count;
            return true;
        }
        void releaseResources() override {}
        // Refers to the test's own variable, which must outlive the counter.
        int& count;
    };

    /** The pixel with the most blue in the area: the core of an accent glyph stem. */
    juce::Colour bluest (const juce::Image& image, R area)
    {
        // Starts as transparent black, so an area without any blue returns that. The strict
        // comparison below keeps the first of equal pixels.
        juce::Colour best;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBlue() > best.getBlue())
                    best = image.getPixelAt (x, y);
        return best;
    }

}

//==============================================================================
TEST (PresetSelectorLayout, ButtonsThenTheNameOverTheRest)
{
    struct Case
    {
        int w, h;
        R previous, next, text;
    };
    // Buttons are 20 square with a gap of 4, and the name follows after 8 more: 20 + 4 + 20 + 8 =
    // 52. The vertical offset is (height - 20) / 2 cut to an integer, so height 41 gives 10 and
    // height 6 gives -7. When width runs out the parts shrink from the right: at 30 the next
    // button keeps 30 - 24 = 6, and at 10 the previous one takes everything and the next has width
    // 0.
    const Case cases[] = {
        { 200, 24, R (0, 2, 20, 20), R (24, 2, 20, 20), R (52, 0, 148, 24) },
        { 200, 41, R (0, 10, 20, 20), R (24, 10, 20, 20), R (52, 0, 148, 41) },
        { 53, 24, R (0, 2, 20, 20), R (24, 2, 20, 20), R (52, 0, 1, 24) },
        { 48, 24, R (0, 2, 20, 20), R (24, 2, 20, 20), R (48, 0, 0, 24) },
        { 30, 24, R (0, 2, 20, 20), R (24, 2, 6, 20), R (30, 0, 0, 24) },
        { 10, 24, R (0, 2, 10, 20), R (10, 2, 0, 20), R (10, 0, 0, 24) },
        { 200, 6, R (0, -7, 20, 20), R (24, -7, 20, 20), R (52, 0, 148, 6) },
    };

    // One selector goes through all the sizes, so each resize has to lay everything out afresh,
    // including growing back from 10 to 200 wide.
    PresetSelector selector;
    for (const auto& c : cases)
    {
        selector.setSize (c.w, c.h);
        EXPECT_EQ (selector.getChildComponent (0)->getBounds(), c.previous) << c.w << " x " << c.h;
        EXPECT_EQ (selector.getChildComponent (1)->getBounds(), c.next) << c.w << " x " << c.h;

        juce::Array<R> rects { R (1, 2, 3, 4) }; // appended to, never cleared
        selector.collectDebugRects (rects);
        // At widths 48, 30 and 10 the name has no width left, and then no rectangle may be added:
        // the list keeps just its first entry.
        const bool hasText = c.text.getWidth() > 0 && c.text.getHeight() > 0;
        ASSERT_EQ (rects.size(), hasText ? 2 : 1) << c.w << " x " << c.h;
        EXPECT_EQ (rects[0], R (1, 2, 3, 4));
        if (hasText)
        {
            EXPECT_EQ (rects[1], c.text);
        }
    }
}

TEST (PresetSelectorLayout, ChevronButtonsAreIconOnlyWithTheirOwnTooltips)
{
    PresetSelector selector;
    struct Case
    {
        int index;
        juce::String text, icon, tooltip;
    };
    const Case cases[] = { { 0, "<", "chevron-left", "Previous preset." }, { 1, ">", "chevron-right", "Next preset." } };

    for (const auto& c : cases)
    {
        auto* b = dynamic_cast<juce::TextButton*> (selector.getChildComponent (c.index));
        // Stops the test here, because the checks below dereference the pointer.
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->getButtonText(), c.text);
        EXPECT_EQ (b->getProperties()[CustomLookAndFeel::getButtonIconPropertyId()].toString(), c.icon);
        // The fallback passed is false, so a button that lacks the property fails too.
        EXPECT_TRUE (CustomLookAndFeel::getButtonBoolProperty (*b, CustomLookAndFeel::getButtonIconOnlyPropertyId(), false));
        EXPECT_FLOAT_EQ (CustomLookAndFeel::getButtonIconSize (*b), 7.0f);
        EXPECT_EQ (CustomLookAndFeel::getButtonRole (*b), CustomLookAndFeel::ButtonVisualRole::Standard);
        EXPECT_EQ (b->getTooltip(), c.tooltip);
        // Reads the button's own flag; it does not depend on the selector being on screen.
        EXPECT_TRUE (b->isVisible());
    }
}

//==============================================================================
TEST_F (SelectorFixture, EachChevronClickCallsItsCallbackOnce)
{
    HeadlessWindow mouse (selector);
    mouse.click (previousCentre);
    EXPECT_EQ (previous, 1);
    // Both counters are checked after a click, so swapped callbacks would show up as well as
    // missing ones.
    EXPECT_EQ (next, 0);

    mouse.pause();
    mouse.click (nextCentre);
    EXPECT_EQ (previous, 1);
    EXPECT_EQ (next, 1);

    mouse.pause();
    mouse.click (nextCentre);
    // A second click on the same button counts again, taking next from 1 to 2.
    EXPECT_EQ (next, 2);
}

TEST_F (SelectorFixture, PressesThatEndElsewhereCallNothing)
{
    HeadlessWindow mouse (selector);

    // A press counts as a click only when it is released over the same button. Here it leaves the
    // previous button and ends on the name.
    mouse.move (previousCentre);
    mouse.press (previousCentre);
    mouse.drag (nameCentre);
    mouse.release (nameCentre);
    mouse.pause();

    // Ending on the other chevron must trigger neither the pressed button nor the one under the
    // release.
    mouse.move (nextCentre);
    mouse.press (nextCentre);
    mouse.drag (previousCentre);
    mouse.release (previousCentre);
    mouse.pause();

    // The name is no button: a click on it does nothing, nor does a press that starts there and
    // ends on a chevron.
    mouse.click (nameCentre);
    mouse.pause();
    mouse.move (nameCentre);
    mouse.press (nameCentre);
    mouse.drag (nextCentre);
    mouse.release (nextCentre);

    // Checked once at the end, since the counters only go up and a stray call from any gesture
    // above would remain.
    EXPECT_EQ (previous, 0);
    EXPECT_EQ (next, 0);
}

TEST_F (SelectorFixture, WithoutCallbacksAClickIsHarmless)
{
    // Replaces the fixture's lambdas with empty functions. There is nothing to count afterwards:
    // the test passes if both clicks return without an exception.
    selector.onPrevious = nullptr;
    selector.onNext = nullptr;
    HeadlessWindow mouse (selector);
    mouse.click (previousCentre);
    mouse.pause();
    mouse.click (nextCentre);
}

TEST_F (SelectorFixture, DisablingAParentDisablesBothButtonsUntilItIsEnabledAgain)
{
    juce::Component editor;
    editor.setBounds (0, 0, 200, 24);
    // The selector sits at the editor's origin, so the same click points work through either
    // component.
    editor.addAndMakeVisible (selector);

    {
        editor.setEnabled (false);
        // isEnabled also asks the parents, so the buttons report false although their own flags
        // were not touched.
        EXPECT_FALSE (button (0).isEnabled());
        EXPECT_FALSE (button (1).isEnabled());

        // The enclosing block ends this window before another is opened on the same editor.
        HeadlessWindow mouse (editor);
        mouse.click (previousCentre);
        mouse.pause();
        mouse.click (nextCentre);
        EXPECT_EQ (previous, 0);
        EXPECT_EQ (next, 0);
    }
    {
        editor.setEnabled (true);
        EXPECT_TRUE (button (0).isEnabled());
        EXPECT_TRUE (button (1).isEnabled());

        HeadlessWindow mouse (editor);
        mouse.click (previousCentre);
        // The count was still 0 after the disabled clicks, so this 1 comes from the click just
        // made.
        EXPECT_EQ (previous, 1);
    }
    // The selector belongs to the fixture and outlives the local editor, so it is detached first.
    editor.removeChildComponent (&selector);
}

TEST_F (SelectorFixture, DisablingTheSelectorItselfDisablesBothButtons)
{
    selector.setEnabled (false);
    EXPECT_FALSE (button (0).isEnabled());
    EXPECT_FALSE (button (1).isEnabled());
    HeadlessWindow mouse (selector);
    mouse.click (previousCentre);
    EXPECT_EQ (previous, 0);
}

//==============================================================================
TEST_F (SelectorFixture, TheNameShowsTheDescriptionAsTooltipOnlyWhileTheMouseIsOverIt)
{
    HeadlessWindow mouse (selector);
    EXPECT_EQ (selector.getTooltip(), "");

    mouse.move (nameCentre);
    EXPECT_EQ (selector.getTooltip(), "Balanced all-round build.");

    // Onto a button: the selector's own tooltip goes, the button keeps its own.
    mouse.move (previousCentre);
    EXPECT_EQ (selector.getTooltip(), "");
    EXPECT_EQ (button (0).getTooltip(), "Previous preset.");

    mouse.move (nameCentre);
    EXPECT_EQ (selector.getTooltip(), "Balanced all-round build.");

    // The gap between the next button and the name is not the name.
    mouse.move ({ 48.0f, 12.0f });
    // The next button ends at x = 44 and the name starts at 52, which puts 48 in the middle of the
    // gap.
    EXPECT_EQ (selector.getTooltip(), "");

    const auto& third = FactoryPresets::getPreset (2);
    selector.setPreset (2, third.name, third.description);
    // Near the top edge and far right of the centre: the whole name rectangle responds, not just
    // its middle.
    mouse.move ({ 180.0f, 3.0f });
    EXPECT_EQ (selector.getTooltip(), third.description);

    // Beyond the selector's width of 200, so the mouse has left it altogether.
    mouse.move ({ 260.0f, 12.0f });
    EXPECT_EQ (selector.getTooltip(), "");
}

TEST_F (SelectorFixture, NameEditedMarkAndIndex)
{
    // No preset has been set yet: a new selector already shows the preset at index 0, unedited.
    EXPECT_EQ (selector.getDisplayText(), "Signature");
    EXPECT_EQ (selector.getPresetIndex(), 0);
    EXPECT_FALSE (selector.isEdited());

    selector.setEdited (true);
    EXPECT_EQ (selector.getDisplayText(), "Signature (edited)");

    struct Case
    {
        int index;
        int stored;
    };
    // Indices are clamped to 0 to 7, so 12 is stored as 7 and -3 as 0. The name is shown as passed
    // in, whatever the index.
    const Case cases[] = { { 5, 5 }, { 7, 7 }, { 12, 7 }, { -3, 0 } };
    for (const auto& c : cases)
    {
        selector.setPreset (c.index, "Name", "Text.");
        EXPECT_EQ (selector.getPresetIndex(), c.stored) << c.index;
    }

    // The marker stays with the flag, not with the preset.
    EXPECT_EQ (selector.getDisplayText(), "Name (edited)");
    selector.setEdited (false);
    EXPECT_EQ (selector.getDisplayText(), "Name");
}

TEST_F (SelectorFixture, SetEditedRepaintsOnlyWhenTheFlagChanges)
{
    int repaints = 0;
    // JUCE ignores repaints of an invisible component, and the counter would then stay at 0.
    selector.setVisible (true);
    selector.setCachedComponentImage (new RepaintCounter (repaints));
    repaints = 0; // installing the counter is a repaint of its own

    // The flag is false from the start, so this sets what is already there.
    selector.setEdited (false);
    EXPECT_EQ (repaints, 0);
    selector.setEdited (true);
    EXPECT_EQ (repaints, 1);
    selector.setEdited (true);
    EXPECT_EQ (repaints, 1);
    selector.setEdited (false);
    EXPECT_EQ (repaints, 2);

    selector.setPreset (1, "Name", "Text.");
    EXPECT_EQ (repaints, 3);
    // The selector owns the counter and outlives the local repaints, so the counter is deleted
    // while its reference is still valid.
    selector.setCachedComponentImage (nullptr);
}

//==============================================================================
TEST_F (SelectorFixture, NameInAccentDimmedWhenDisabled)
{
    CustomLookAndFeel lf;
    const auto accent = CustomLookAndFeel::ColorScheme::ACCENT;
    const R textArea (52, 0, 148, 24);

    selector.setEdited (true);
    const auto enabled = render (selector, juce::Colours::black, &lf);
    // Glyph edges blend into the black canvas, so the bluest pixel comes closest to the full text
    // colour. Alpha 0xCC is 204 / 255, or 80 % of the accent; the disabled 0x47 below is about 28
    // %.
    EXPECT_TRUE (nearTextPeak (bluest (enabled, textArea), over (juce::Colours::black, accent.withAlpha ((juce::uint8) 0xCC)), 4));

    juce::Component editor;
    editor.setBounds (selector.getBounds());
    editor.addAndMakeVisible (selector);
    editor.setEnabled (false);
    // Renders the selector alone, yet it is dimmed through its disabled parent.
    const auto disabled = render (selector, juce::Colours::black, &lf);
    EXPECT_TRUE (nearTextPeak (bluest (disabled, textArea), over (juce::Colours::black, accent.withAlpha ((juce::uint8) 0x47)), 4));
    editor.removeChildComponent (&selector);
}

TEST_F (SelectorFixture, ChevronsAreDrawnAsIconsAndGreyWhenDisabled)
{
    CustomLookAndFeel lf;
    // Each is 8 wide around its button's centre, x = 10 and x = 34, and lies inside the button.
    const R previousIcon (6, 6, 8, 8), nextIcon (30, 6, 8, 8);

    const auto enabled = render (selector, juce::Colours::black, &lf);
    EXPECT_GT (brightest (enabled, previousIcon), 0x80);
    EXPECT_GT (brightest (enabled, nextIcon), 0x80);

    // The chevrons, not the "<" and ">" the buttons fall back to when an icon cannot be drawn.
    for (int i : { 0, 1 })
        button (i).getProperties().set (CustomLookAndFeel::getButtonIconPropertyId(), "no-such-icon");
    const auto fallback = render (selector, juce::Colours::black, &lf);
    for (const auto& icon : { previousIcon, nextIcon })
        EXPECT_FALSE (sameImage (enabled.getClippedImage (icon), fallback.getClippedImage (icon))) << icon.toString();
    // The real icons go back in, or the disabled image would show the fallback text instead of the
    // chevrons.
    button (0).getProperties().set (CustomLookAndFeel::getButtonIconPropertyId(), "chevron-left");
    button (1).getProperties().set (CustomLookAndFeel::getButtonIconPropertyId(), "chevron-right");

    selector.setEnabled (false);
    const auto disabled = render (selector, juce::Colours::black, &lf);
    // The area covers both buttons and the gap between them, so outlines must dim as well as
    // icons. The lower bound on the next line makes sure the chevron is still drawn rather than
    // gone.
    EXPECT_LE (brightest (disabled, R (0, 0, 44, 24)), 0x66);
    EXPECT_GT (brightest (disabled, previousIcon), 0x20);
}
