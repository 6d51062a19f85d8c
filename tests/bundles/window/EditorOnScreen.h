#pragma once

// Finds the 480 × 270 editor in a screenshot and reads its controls back at the places of its
// fixed layout: the selected cell's accent outline, the preset name's extent, the history
// buttons' icons and the knob's arc.

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

class EditorOnScreen
{
public:
    static constexpr int width = 480;
    static constexpr int height = 270;

    /** The editor's top-left corner in the screenshot: a 480 × 270 area of the window background
        with the three panels' outlines at their places; none when there is no such area. */
    static std::optional<juce::Point<int>> find (const juce::Image& screen);

    EditorOnScreen (const juce::Image& screen, juce::Point<int> origin);

    /** The screen position of a point given in the editor's own coordinates. */
    juce::Point<int> toScreen (int x, int y) const { return origin.translated (x, y); }

    juce::Colour pixel (int x, int y) const;

    /** True when the pixel is the accent blue (alone or drawn over the dark panels). */
    bool isAccent (int x, int y) const;

    /** The selected cell of a selector row: the one whose left edge is drawn in accent; -1 when
        none or several are. cellLeftEdges and rowMiddle are in editor coordinates. */
    int selectedCell (const juce::Array<int>& cellLeftEdges, int rowMiddle) const;

    /** The first and last column of the preset name's accent-coloured pixels ({0, 0} when none). */
    juce::Range<int> presetTextColumns() const;

    /** The brightest channel in an area of the editor: an enabled icon is near white, a disabled one grey. */
    int brightest (juce::Rectangle<int> area) const;

    /** The knob's arc is drawn in accent at this fraction of its travel (0 = start, 1 = end). */
    bool knobArcLitAt (float proportion) const;

    /** The editor's area of the screenshot, for the record. */
    juce::Image crop() const;

    const juce::Image& getScreen() const { return screen; }

private:
    juce::Image screen;
    std::shared_ptr<const juce::Image::BitmapData> pixels; // read once, not per probe
    juce::Point<int> origin;
};

/** The fixed layout of the editor, in its own coordinates. */
namespace EditorLayout
{
    const juce::Array<int> modeCells { 26, 158 };
    const juce::Array<int> fieldCells { 26, 115, 201 };
    const juce::Array<int> rangeCells { 26, 93, 158, 223 };
    constexpr int modeRow = 115;
    constexpr int fieldRow = 171;
    constexpr int rangeRow = 227;

    /** The centre of a cell (its left edge plus a few pixels, on the row's middle). */
    inline juce::Point<int> cellCentre (const juce::Array<int>& cells, int index, int row)
    {
        const int right = index + 1 < cells.size() ? cells[index + 1] - 4 : 286;
        return { (cells[index] + right) / 2, row };
    }

    const juce::Rectangle<int> undoButton { 412, 24, 20, 20 };
    const juce::Rectangle<int> redoButton { 436, 24, 20, 20 };
    const juce::Point<int> knobCentre { 388, 145 };
}
