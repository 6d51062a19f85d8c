// The dialog's card geometry from measured sizes alone, worked out by hand for a 480 x 270
// editor: a 448-pixel card at x 16, its content 416 pixels wide from x 32, at most 238 high.

#include "hub/ModalLayout.h"

#include <gtest/gtest.h>

namespace
{
    // Only the window size is set. The tests rely on the remaining inputs starting at zero or
    // empty, so each one adds just the parts it measures.
    ModalLayout::Input editorSized()
    {
        ModalLayout::Input in;
        in.width = 480;
        in.height = 270;
        return in;
    }

    // The card is the window less 32, held between 120 and 560, and the content is the card less
    // another 32. So 1000 stops at 560.
    TEST (ModalLayout, WidthsFollowTheWindow)
    {
        EXPECT_EQ (ModalLayout::panelWidthFor (480), 448);
        EXPECT_EQ (ModalLayout::contentWidthFor (480), 416);
        EXPECT_EQ (ModalLayout::panelWidthFor (1000), 560);
        // 100 - 32 = 68 is below the minimum, so the card becomes 120 wide, wider than the window
        // itself.
        EXPECT_EQ (ModalLayout::panelWidthFor (100), 120);
        EXPECT_EQ (ModalLayout::contentWidthFor (100), 88);
    }

    // A button is its label plus 24, held between 64 and 160. The cases sit on both sides of each
    // limit: 40 gives exactly 64, 41 gives 65, 135 gives 159, and 136 already reaches 160.
    TEST (ModalLayout, ButtonWidthsFromLabelWidths)
    {
        const std::pair<int, int> cases[] = { { 0, 64 }, { 39, 64 }, { 40, 64 }, { 41, 65 }, { 100, 124 }, { 135, 159 }, { 136, 160 }, { 400, 160 } };
        for (auto [label, expected] : cases)
            EXPECT_EQ (ModalLayout::buttonWidthFor (label), expected) << label;
    }

    // The height is content plus a 60-pixel footer, held between 200 and 238, then centred: 200
    // high starts at (270 - 200) / 2 = 35. An odd remainder rounds down the screen, so 213 starts
    // at 29.
    TEST (ModalLayout, CardHeightAndPlacement)
    {
        struct Case
        {
            const char* name;
            int titleHeight, bodyHeight, footnoteHeight, fields, componentHeight;
            bool hasComponent;
            juce::Rectangle<int> panel;
        };

        const Case cases[] = {
            { "title, one line", 18, 15, 0, 0, 0, false, { 16, 35, 448, 200 } },
            { "nothing", 0, 0, 0, 0, 0, false, { 16, 35, 448, 200 } },
            // 36 header + 16 + 60 body + 8 + 64 fields = 184, + 60 footer
            { "title, body, two fields", 18, 60, 0, 2, 0, false, { 16, 16, 448, 238 } },
            // 16 + 64 fields = 80 -> 140 + 60
            { "two fields", 0, 0, 0, 2, 0, false, { 16, 35, 448, 200 } },
            // 36 + 16 + 30 + 8 + 40 component + 8 + 15 footnote = 153 -> 213
            { "title, body, component, footnote", 18, 30, 15, 0, 40, true, { 16, 29, 448, 213 } },
            // a tall title widens the header: 40 + 8 + 16 + 100 = 164 -> 224
            { "tall title", 40, 100, 0, 0, 0, false, { 16, 23, 448, 224 } },
        };

        for (const auto& c : cases)
        {
            auto in = editorSized();
            in.titleHeight = c.titleHeight;
            in.bodyHeight = c.bodyHeight;
            in.footnoteHeight = c.footnoteHeight;
            in.numFields = c.fields;
            in.hasComponent = c.hasComponent;
            in.componentHeight = c.componentHeight;
            EXPECT_EQ (ModalLayout::compute (in).panel, c.panel) << c.name;
        }
    }

    // Six fields at their usual 28 pixels would need 208 with gaps, more than the 162 available,
    // so they shrink while the 8-pixel gaps stay.
    TEST (ModalLayout, FieldsShareTheRoomLeftWhenTheCardIsFull)
    {
        auto in = editorSized();
        in.numFields = 6;
        const auto layout = ModalLayout::compute (in);

        // Card 16..254, content from 32 to 194: (162 - 48 + 8) / 6 = 20 pixels each.
        ASSERT_EQ (layout.fields.size(), 6);
        // The step of 28 is a 20-pixel field plus its gap. The last field ends at 192, leaving the
        // two pixels lost to integer division unused.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (layout.fields[i], juce::Rectangle<int> (32, 32 + i * 28, 416, 20)) << i;
    }

    // The body alone gives way: the field keeps its 28 pixels and the footnote its 15, both
    // stacked up from the footer at 194.
    TEST (ModalLayout, ABodyThatDoesNotFitIsShortenedAboveTheFields)
    {
        auto in = editorSized();
        in.titleHeight = 18;
        in.bodyHeight = 400;
        in.numFields = 1;
        in.footnoteHeight = 15;
        const auto layout = ModalLayout::compute (in);

        // Card 16..254; body from 68 to 194 less 23 for the footnote and 36 for the field.
        EXPECT_EQ (layout.body, juce::Rectangle<int> (32, 68, 416, 67));
        // This is the height the body really gets, out of the 400 it asked for.
        EXPECT_EQ (layout.bodyAvailable, 67);
        EXPECT_EQ (layout.fields[0], juce::Rectangle<int> (32, 143, 416, 28));
        EXPECT_EQ (layout.footnote, juce::Rectangle<int> (32, 179, 416, 15));
        EXPECT_TRUE (layout.footnoteVisible);
    }

    TEST (ModalLayout, TabsPackAgainstTheRightEdgeAndNarrowTheTitle)
    {
        auto in = editorSized();
        in.titleHeight = 18;
        in.tabWidths = { 40, 60, 30 };
        const auto layout = ModalLayout::compute (in);

        // 40 + 60 + 30 + 2 x 16 = 162; first tab at 464 - 162 - 16 = 286.
        ASSERT_EQ (layout.tabs.size(), 3);
        EXPECT_EQ (layout.tabs[0], juce::Rectangle<int> (286, 35, 40, 36));
        EXPECT_EQ (layout.tabs[1], juce::Rectangle<int> (342, 35, 60, 36));
        EXPECT_EQ (layout.tabs[2], juce::Rectangle<int> (418, 35, 30, 36));
        // The title ends exactly where the first tab begins, so its width comes from the tabs and
        // not from the card.
        EXPECT_EQ (layout.title, juce::Rectangle<int> (32, 35, 286 - 32, 36));
        EXPECT_TRUE (layout.titleVisible);
    }

    // Sixty buttons of 64 cannot fit in 416 pixels, so they are squeezed, the first down to a
    // single pixel.
    TEST (ModalLayout, AButtonRowTooLongForTheCardNeverRunsPastIt)
    {
        auto in = editorSized();
        for (int i = 0; i < 60; ++i)
            in.buttonWidths.add (64);
        const auto layout = ModalLayout::compute (in);

        ASSERT_EQ (layout.buttons.size(), 60);
        for (const auto& b : layout.buttons)
        {
            EXPECT_GE (b.getWidth(), 0);
            // The larger of the two limits lets a button of zero width sit beyond the card's edge
            // at 464, while one with any width must end inside it.
            EXPECT_LE (b.getRight(), juce::jmax (b.getX(), 464));
        }
        EXPECT_EQ (layout.buttons[0], juce::Rectangle<int> (32, 191, 1, 28));
    }

    // The 120-pixel minimum must not produce a card when there is no window to hold it.
    TEST (ModalLayout, NothingForAnEmptyWindow)
    {
        ModalLayout::Input in;
        in.width = 0;
        in.height = 270;
        in.titleHeight = 18;
        EXPECT_TRUE (ModalLayout::compute (in).panel.isEmpty());
    }
}
