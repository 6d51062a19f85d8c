#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the segmented selectors share: a title row above a row of equal cells, the cell under
    a point, and the drawing of the title and of a cell in each state. All static. */
class SelectorCells
{
public:
    struct Rows
    {
        juce::Rectangle<int> title;
        juce::Rectangle<int> cells;
    };

    /** How a cell is drawn; the first that applies wins: disabled, selected, pressed, hovered. */
    struct CellState
    {
        bool enabled = true;
        bool selected = false;
        bool hovered = false;
        bool pressed = false;
    };

    /** A title row of up to 16 pixels, a gap of up to 4, then a cell row of up to 28. */
    static Rows layoutRows (int width, int height);

    /** Cell i of n in the row. Its edges sit at i × W / n (halves to the even pixel), pulled in
        by 2 on each inner side, so neighbours are 4 pixels apart and the outer edges touch the
        row's ends. Never narrower than 0; always as tall as the row. */
    static juce::Rectangle<int> cellBounds (juce::Rectangle<int> row, int index, int count);

    /** True when the point, truncated to whole pixels, lies in the row (right and bottom edges
        excluded). */
    static bool rowContains (juce::Rectangle<int> row, juce::Point<float> position);

    /** The cell of n under the point, or -1 outside the row or without cells. */
    static int cellAt (juce::Rectangle<int> row, juce::Point<float> position, int count);

    /** The title, left-aligned and vertically centred, white at 0.9 (0.25 when disabled). */
    static void drawTitle (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<int> bounds, bool enabled);

    /** Fill (also when transparent), a 1-pixel outline inside the bounds and the centred label,
        in the colours of a standard button whose toggle means selected. */
    static void drawCell (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& label,
                          const juce::Font& font, CellState state);
};
