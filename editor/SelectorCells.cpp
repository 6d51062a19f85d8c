/*
 * Turns a control's size into a title row and a cell row, maps between cells and pixels, and
 * paints both. Nothing is stored between calls, so layout, hit testing and drawing agree only
 * while the caller passes the same row and count to each.
 */
#include "SelectorCells.h"

#include "engine/RoundHalfToEven.h"
#include "gui/ButtonStyle.h"

#include <cmath>

namespace
{
    constexpr int maxTitleHeight = 16;
    constexpr int maxGap = 4;
    constexpr int maxCellsHeight = 28;
    constexpr int halfCellGap = 2;

    const juce::Colour titleColour { 0xE6FFFFFF };
    const juce::Colour disabledTitleColour { 0x40FFFFFF };

    // The cast rounds toward zero, so -0.5 becomes 0 and counts as inside a row that starts at 0.
    juce::Point<int> truncated (juce::Point<float> position)
    {
        return { (int) position.x, (int) position.y };
    }
}

SelectorCells::Rows SelectorCells::layoutRows (int width, int height)
{
    // The title takes its height first and the cells get what remains: a height of 30 gives 16, 4
    // and 10.
    const int titleHeight = juce::jmin (height, maxTitleHeight);
    const int gap = juce::jmin (height - titleHeight, maxGap);
    const int cellsHeight = juce::jmin (height - titleHeight - gap, maxCellsHeight);

    return { { 0, 0, width, titleHeight }, { 0, titleHeight + gap, width, cellsHeight } };
}

juce::Rectangle<int> SelectorCells::cellBounds (juce::Rectangle<int> row, int index, int count)
{
    if (count <= 0)
        return { row.getX(), row.getY(), 0, row.getHeight() };

    // Halves go to the even neighbour: 161 pixels split in two put the edge at 80, not 81.
    auto edge = [&] (int i) { return (int) roundHalfToEven ((double) i * row.getWidth() / count); };

    // Neighbours round the same shared edge, so widths never drift: 161 pixels in two cells give 0
    // to 78 and 82 to 161.
    const int left = row.getX() + edge (index) + (index > 0 ? halfCellGap : 0);
    const int right = row.getX() + edge (index + 1) - (index < count - 1 ? halfCellGap : 0);

    // Three cells in 9 pixels would leave the middle one running from 5 to 4, hence the floor at
    // 0.
    return { left, row.getY(), juce::jmax (right - left, 0), row.getHeight() };
}

bool SelectorCells::rowContains (juce::Rectangle<int> row, juce::Point<float> position)
{
    return row.contains (truncated (position));
}

int SelectorCells::cellAt (juce::Rectangle<int> row, juce::Point<float> position, int count)
{
    if (count <= 0 || ! rowContains (row, position))
        return -1;

    const int x = truncated (position).x - row.getX();
    // The gaps count too: in 161 pixels with two cells, x = 80 gives 160 / 161 = 0 and x = 81
    // gives cell 1.
    return juce::jlimit (0, count - 1, count * x / juce::jmax (row.getWidth(), 1));
}

void SelectorCells::drawTitle (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                               juce::Rectangle<int> bounds, bool enabled)
{
    g.setFont (font);
    g.setColour (enabled ? titleColour : disabledTitleColour);
    g.drawText (text, bounds, juce::Justification::centredLeft, true);
}

void SelectorCells::drawCell (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& label,
                              const juce::Font& font, CellState state)
{
    const auto style = ButtonStyle::getButtonVisualStyle (ButtonStyle::ButtonVisualRole::Standard, state.enabled,
                                                          state.hovered, state.pressed, state.selected);

    g.setColour (style.fill);
    g.fillRect (bounds);

    // Drawn after the fill, which would otherwise cover it.
    g.setColour (style.outline);
    g.drawRect (bounds, 1);

    g.setFont (font);
    g.setColour (style.text);
    g.drawFittedText (label, bounds, juce::Justification::centred, 1, 0.9f);
}
