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
    const int w = in.width;
    const int h = in.height;
    if (w < 1 || h < 1)
        return out;

    const int maxPanelHeight = juce::jmax (120, h - 2 * margin);
    const int panelWidth = panelWidthFor (w);
    const int contentWidth = contentWidthFor (w);
    const int componentHeight = in.hasComponent ? juce::jmax (0, in.componentHeight) : 0;

    const int n = juce::jmax (0, in.numFields);
    const int fieldsHeight = n > 0 ? n * fieldPitch - gap : 0;

    out.hasBody = in.bodyHeight > 0;
    const bool hasMain = out.hasBody || fieldsHeight > 0;
    const bool hasContent = hasMain || in.hasComponent || in.footnoteHeight > 0;
    const bool hasHeader = in.titleHeight > 0 || ! in.tabWidths.isEmpty();

    const int headerHeight = juce::jmax (28, in.titleHeight) + gap;
    const int fieldsBlock = fieldsHeight > 0 ? fieldsHeight + (out.hasBody ? gap : 0) : 0;
    const int footnoteBlock = in.footnoteHeight > 0 ? in.footnoteHeight + (hasMain || in.hasComponent ? gap : 0) : 0;

    int total = juce::jmax (in.bodyHeight, 0) + fieldsBlock + (hasHeader ? headerHeight : 0)
                + (hasContent ? margin : 0) + footnoteBlock;
    if (in.hasComponent)
        total += componentHeight + (hasMain ? gap : 0);

    const int panelHeight = juce::jmin (maxPanelHeight, juce::jmax (140, total) + footerHeight);
    out.panel = { w / 2 - panelWidth / 2, h / 2 - panelHeight / 2, panelWidth, panelHeight };
    const auto& panel = out.panel;

    // Header: the title on the left, the tabs packed against the right edge.
    if (hasHeader)
    {
        out.header = { panel.getX(), panel.getY(), panelWidth, headerHeight };
        int titleWidth = juce::jmax (0, panelWidth - 2 * margin);

        if (! in.tabWidths.isEmpty())
        {
            int tabsTotal = margin * (in.tabWidths.size() - 1);
            for (auto tabWidth : in.tabWidths)
                tabsTotal += tabWidth;

            int x = panel.getRight() - tabsTotal - margin;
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

    int y = (hasHeader ? out.header.getBottom() : panel.getY()) + (hasContent ? margin : 0);
    const int bottomLimit = panel.getBottom() - footerHeight;
    const int contentX = panel.getX() + margin;
    auto roomLeft = [&] { return juce::jmax (0, bottomLimit - y); };

    if (out.hasBody)
    {
        out.bodyAvailable = bottomLimit - footnoteBlock - fieldsBlock - y;
        if (in.hasComponent)
            out.bodyAvailable -= componentHeight + (hasMain ? gap : 0);

        const int shown = juce::jmin (juce::jmax (out.bodyAvailable, 0), in.bodyHeight);
        out.body = { contentX, y, contentWidth, shown };
        y += shown;
    }

    if (n > 0)
    {
        if (out.hasBody)
            y += gap;

        // Fields share what is left evenly when there is less room than they want.
        const int eachHeight = juce::jmin (fieldHeight, juce::jmax (0, (roomLeft() - gap * n + gap) / n));
        for (int i = 0; i < n; ++i)
        {
            out.fields.add ({ contentX, y, contentWidth, eachHeight });
            y += eachHeight + (i + 1 < n ? gap : 0);
        }
    }

    if (in.hasComponent)
    {
        if (hasMain)
            y += gap;
        out.component = { contentX, y, contentWidth, juce::jmin (roomLeft(), componentHeight) };
        y = out.component.getBottom();
    }

    if (in.footnoteHeight > 0)
    {
        if (hasMain || in.hasComponent)
            y += gap;
        out.footnote = { contentX, y, contentWidth, juce::jmin (roomLeft(), in.footnoteHeight) };
        out.footnoteVisible = bottomLimit - y > 0;
    }

    if (! in.buttonWidths.isEmpty())
    {
        const int count = in.buttonWidths.size();
        auto widths = in.buttonWidths;
        auto rowWidth = [&] {
            int sum = gap * (count - 1);
            for (auto width : widths)
                sum += width;
            return sum;
        };

        int rowTotal = rowWidth();
        if (rowTotal > contentWidth)
        {
            const int each = juce::jmax (1, juce::jmax (contentWidth - gap * (count - 1), count) / count);
            widths.fill (each);
            rowTotal = rowWidth();
        }

        int x = juce::jmax (contentX, contentX + contentWidth - rowTotal);
        for (auto width : widths)
        {
            // A row too long for the card is cut at its right edge instead of running past it.
            out.buttons.add ({ x, panel.getBottom() - buttonFromBottom,
                               juce::jlimit (0, width, panel.getRight() - x), buttonHeight });
            x += width + gap;
        }
    }

    return out;
}
