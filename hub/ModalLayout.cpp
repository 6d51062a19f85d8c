#include "ModalLayout.h"

namespace
{
    constexpr int margin = 16;     // scrim around the card, card edge to content
    constexpr int gap = 8;         // between blocks, fields and buttons
    constexpr int fieldPitch = 36; // a 28-pixel field and its gap
    constexpr int fieldHeight = 28;
    constexpr int buttonHeight = 28;
    constexpr int footerHeight = 60; // the button row and the space around it
    constexpr int buttonFromBottom = 44;

    using Input = ModalLayout::Input;

    /** The heights the card's blocks ask for, each with the gap that parts it from the block
        above, and the total the card grows to hold them. */
    struct Blocks
    {
        int numFields = 0;
        bool hasMain = false;    // a body or fields
        bool hasContent = false; // anything between the header and the buttons
        bool hasHeader = false;
        int headerHeight = 0;
        int fieldsBlock = 0;
        int componentHeight = 0;
        int componentBlock = 0;
        int footnoteBlock = 0;
        int total = 0;
    };

    Blocks measureBlocks (const Input& in)
    {
        Blocks b;
        b.numFields = juce::jmax (0, in.numFields);
        const int fieldsHeight = b.numFields > 0 ? b.numFields * fieldPitch - gap : 0;
        const bool hasBody = in.bodyHeight > 0;

        b.hasMain = hasBody || fieldsHeight > 0;
        b.hasContent = b.hasMain || in.hasComponent || in.footnoteHeight > 0;
        b.hasHeader = in.titleHeight > 0 || ! in.tabWidths.isEmpty();

        b.headerHeight = juce::jmax (28, in.titleHeight) + gap;
        b.fieldsBlock = fieldsHeight > 0 ? fieldsHeight + (hasBody ? gap : 0) : 0;
        b.componentHeight = in.hasComponent ? juce::jmax (0, in.componentHeight) : 0;
        b.componentBlock = in.hasComponent ? b.componentHeight + (b.hasMain ? gap : 0) : 0;
        b.footnoteBlock = in.footnoteHeight > 0 ? in.footnoteHeight + (b.hasMain || in.hasComponent ? gap : 0) : 0;

        b.total = juce::jmax (in.bodyHeight, 0) + b.fieldsBlock + (b.hasHeader ? b.headerHeight : 0)
                  + (b.hasContent ? margin : 0) + b.footnoteBlock + b.componentBlock;
        return b;
    }

    /** The width of boxes laid side by side with the spacing between them. */
    int rowWidthOf (const juce::Array<int>& widths, int spacing)
    {
        int sum = spacing * (widths.size() - 1);
        for (auto width : widths)
            sum += width;
        return sum;
    }

    /** The card centred in the window, as high as its blocks and the button row ask, within
        the scrim. */
    juce::Rectangle<int> placePanel (int width, int height, int blocksHeight)
    {
        const int maxPanelHeight = juce::jmax (120, height - 2 * margin);
        const int panelWidth = ModalLayout::panelWidthFor (width);
        const int panelHeight = juce::jmin (maxPanelHeight, juce::jmax (140, blocksHeight) + footerHeight);
        return { width / 2 - panelWidth / 2, height / 2 - panelHeight / 2, panelWidth, panelHeight };
    }

    /** The header strip: the title on the left, the tabs packed against the right edge. */
    void placeHeader (ModalLayout& out, const Input& in, int headerHeight)
    {
        const auto& panel = out.panel;
        out.header = { panel.getX(), panel.getY(), panel.getWidth(), headerHeight };
        int titleWidth = juce::jmax (0, panel.getWidth() - 2 * margin);

        if (! in.tabWidths.isEmpty())
        {
            int x = panel.getRight() - rowWidthOf (in.tabWidths, margin) - margin;
            titleWidth = juce::jmax (0, x - (panel.getX() + margin));
            for (auto tabWidth : in.tabWidths)
            {
                out.tabs.add ({ x, panel.getY(), tabWidth, headerHeight });
                x += tabWidth + margin;
            }
        }

        out.title = { panel.getX() + margin, panel.getY(), titleWidth, headerHeight };
        out.titleVisible = in.titleHeight > 0;
    }

    /** The text column below the header: the top of the next block moves down as blocks are
        placed; none reaches below the line above the button row. */
    struct Column
    {
        int x = 0, width = 0, y = 0, bottom = 0;

        int roomLeft() const { return juce::jmax (0, bottom - y); }
    };

    /** The body takes what the blocks below it leave; it shows when that is above 0. */
    void placeBody (ModalLayout& out, const Input& in, const Blocks& b, Column& column)
    {
        out.bodyAvailable = column.bottom - b.footnoteBlock - b.fieldsBlock - column.y - b.componentBlock;

        const int shown = juce::jmin (juce::jmax (out.bodyAvailable, 0), in.bodyHeight);
        out.body = { column.x, column.y, column.width, shown };
        column.y += shown;
    }

    void placeFields (ModalLayout& out, int n, Column& column)
    {
        if (out.hasBody)
            column.y += gap;

        // Fields share what is left evenly when there is less room than they want.
        const int eachHeight = juce::jmin (fieldHeight, juce::jmax (0, (column.roomLeft() - gap * n + gap) / n));
        for (int i = 0; i < n; ++i)
        {
            out.fields.add ({ column.x, column.y, column.width, eachHeight });
            column.y += eachHeight + (i + 1 < n ? gap : 0);
        }
    }

    void placeComponent (ModalLayout& out, const Blocks& b, Column& column)
    {
        if (b.hasMain)
            column.y += gap;
        out.component = { column.x, column.y, column.width, juce::jmin (column.roomLeft(), b.componentHeight) };
        column.y = out.component.getBottom();
    }

    void placeFootnote (ModalLayout& out, const Input& in, const Blocks& b, Column& column)
    {
        if (b.hasMain || in.hasComponent)
            column.y += gap;
        out.footnote = { column.x, column.y, column.width, juce::jmin (column.roomLeft(), in.footnoteHeight) };
        out.footnoteVisible = column.bottom - column.y > 0;
    }

    /** The button row at the bottom right; buttons share the column evenly when their row
        would be wider. */
    void placeButtons (ModalLayout& out, const juce::Array<int>& buttonWidths, const Column& column)
    {
        const int count = buttonWidths.size();
        auto widths = buttonWidths;
        int rowTotal = rowWidthOf (widths, gap);
        if (rowTotal > column.width)
        {
            const int each = juce::jmax (1, juce::jmax (column.width - gap * (count - 1), count) / count);
            widths.fill (each);
            rowTotal = rowWidthOf (widths, gap);
        }

        const auto& panel = out.panel;
        int x = juce::jmax (column.x, column.x + column.width - rowTotal);
        for (auto width : widths)
        {
            // A row too long for the card is cut at its right edge instead of running past it.
            out.buttons.add ({ x, panel.getBottom() - buttonFromBottom,
                               juce::jlimit (0, width, panel.getRight() - x), buttonHeight });
            x += width + gap;
        }
    }
}

int ModalLayout::panelWidthFor (int width)
{
    return juce::jmin (560, juce::jmax (120, width - 2 * margin));
}

int ModalLayout::contentWidthFor (int width)
{
    return panelWidthFor (width) - 2 * margin;
}

int ModalLayout::buttonWidthFor (int labelWidth)
{
    return labelWidth < 40 ? 64 : juce::jmin (labelWidth, 136) + 24;
}

ModalLayout ModalLayout::compute (const Input& in)
{
    ModalLayout out;
    if (in.width < 1 || in.height < 1)
        return out;

    const auto blocks = measureBlocks (in);
    out.panel = placePanel (in.width, in.height, blocks.total);
    out.hasBody = in.bodyHeight > 0;

    if (blocks.hasHeader)
        placeHeader (out, in, blocks.headerHeight);

    Column column;
    column.x = out.panel.getX() + margin;
    column.width = contentWidthFor (in.width);
    column.y = (blocks.hasHeader ? out.header.getBottom() : out.panel.getY()) + (blocks.hasContent ? margin : 0);
    column.bottom = out.panel.getBottom() - footerHeight;

    if (out.hasBody)
        placeBody (out, in, blocks, column);
    if (blocks.numFields > 0)
        placeFields (out, blocks.numFields, column);
    if (in.hasComponent)
        placeComponent (out, blocks, column);
    if (in.footnoteHeight > 0)
        placeFootnote (out, in, blocks, column);
    if (! in.buttonWidths.isEmpty())
        placeButtons (out, in.buttonWidths, column);

    return out;
}
