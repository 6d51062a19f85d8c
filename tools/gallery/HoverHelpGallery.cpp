// Gallery section "hover-help": the hover panel over an editor-sized dark backdrop, with the
// pointer drawn where it rests. A long wrapped text near each edge and corner shows where the
// panel opens and how it stays inside the editor; then a short text and one with a title.

#include "GallerySection.h"

#include "editor/HoverHelpPanel.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

namespace
{
    // With these sizes and the ten tiles below, the sheet comes to 16 + 5 * 496 = 2496 pixels wide
    // and 16 + 2 * 306 = 628 high.
    constexpr int tileWidth = 480;
    constexpr int tileHeight = 270;
    constexpr int gap = 16;
    constexpr int captionHeight = 20;
    constexpr int columns = 5;

    const char* const longText = "Sweeps a resonant high-pass filter up from the bottom while band-limited noise "
                                 "follows the sweep and cross-fed echoes open the space";

    // The pointer is in the tile's own coordinates, so it has to lie within 480 x 270. An empty
    // title stands for a panel with body text only.
    struct Tile
    {
        const char* caption;
        juce::Point<int> pointer;
        const char* title;
        const char* body;
    };

    /** The editor's empty window with the pointer drawn on top of its children. */
    class Backdrop : public juce::Component
    {
    public:
        // In this component's coordinates. It must be set before painting, because the arrow is
        // drawn from it.
        juce::Point<int> pointer;

        void paint (juce::Graphics& g) override
        {
            const auto& palette = Theme::editorPalette();
            g.fillAll (palette.windowBackground);
            g.setColour (palette.border);
            g.drawRect (getLocalBounds(), 1);
            g.setColour (palette.headerBackground);
            // Starts one pixel in and is two pixels narrower than the window, so the border drawn
            // above stays visible around the header strip.
            g.fillRect (1, 1, getWidth() - 2, 40);
        }

        // Runs after the children have painted, which keeps the arrow on top of the help panel
        // where the two overlap. Drawn in paint() it would be hidden there.
        void paintOverChildren (juce::Graphics& g) override
        {
            // A small arrow whose tip is the pointer position.
            const auto p = pointer.toFloat();
            juce::Path arrow;
            arrow.startNewSubPath (p);
            arrow.lineTo (p.translated (0.0f, 14.0f));
            arrow.lineTo (p.translated (4.0f, 10.5f));
            arrow.lineTo (p.translated (9.5f, 10.0f));
            arrow.closeSubPath();
            g.setColour (juce::Colours::white);
            g.fillPath (arrow);
            g.setColour (juce::Colours::black);
            g.strokePath (arrow, juce::PathStrokeType (1.0f));
        }
    };

    // Builds a throwaway window and panel for one tile and returns the picture. The look-and-feel
    // belongs to the caller and is shared by the tiles, so it must outlive this call.
    juce::Image renderTile (CustomLookAndFeel& lookAndFeel, const Tile& tile)
    {
        Backdrop backdrop;
        backdrop.setLookAndFeel (&lookAndFeel);
        backdrop.setSize (tileWidth, tileHeight);
        backdrop.pointer = tile.pointer;

        HoverHelpPanel panel;
        // Added hidden, then shown once its content and position are set.
        backdrop.addChildComponent (panel);
        panel.setContent (HoverHelpPanel::withTrailingDot (tile.title), HoverHelpPanel::withTrailingDot (tile.body));
        // The panel is given a global position, while the tile stores one relative to the
        // backdrop, hence the conversion.
        panel.moveTo (backdrop.localPointToGlobal (tile.pointer));
        panel.setVisible (true);

        juce::Image image (juce::Image::ARGB, tileWidth, tileHeight, true);
        {
            // The inner scope ends the drawing context before the image is handed back.
            juce::Graphics g (image);
            backdrop.paintEntireComponent (g, true);
        }
        backdrop.setLookAndFeel (nullptr);
        return image;
    }

    juce::Image render()
    {
        const Tile tiles[] = {
            { "long, pointer top-left", { 30, 24 }, "", longText },
            { "long, top edge", { 240, 14 }, "", longText },
            { "long, top-right", { 450, 24 }, "", longText },
            { "long, right edge", { 466, 135 }, "", longText },
            { "long, bottom-right", { 450, 250 }, "", longText },
            { "long, bottom edge", { 240, 258 }, "", longText },
            { "long, bottom-left", { 30, 250 }, "", longText },
            { "long, left edge", { 12, 135 }, "", longText },
            { "short", { 200, 120 }, "", "Undo the last edit" },
            { "with title", { 120, 90 }, "Amount", "How much of the effect is applied" },
        };

        // Rounds up, so that a partly filled last row still gets its space: ten tiles give (10 + 5
        // - 1) / 5 = 2 rows, and an eleventh would give 3.
        const int rows = (int) (std::size (tiles) + columns - 1) / columns;
        juce::Image sheet (juce::Image::ARGB,
                           gap + columns * (tileWidth + gap),
                           gap + rows * (captionHeight + tileHeight + gap),
                           true);

        CustomLookAndFeel lookAndFeel;
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xFF1A1A1A));
        g.setFont (CustomLookAndFeel::makeMonoFont (12.0f, false));

        int index = 0;
        for (const auto& tile : tiles)
        {
            // Tiles fill the sheet row by row. Index 6 is column 1 of row 1, so x = 16 + 496 = 512
            // and y = 16 + 306 = 322.
            const int x = gap + (index % columns) * (tileWidth + gap);
            const int y = gap + (index / columns) * (captionHeight + tileHeight + gap);
            g.setColour (Theme::editorPalette().textMuted);
            // The caption box is four pixels shorter than its row, which leaves a small space
            // above the tile.
            g.drawText (tile.caption, x, y, tileWidth, captionHeight - 4, juce::Justification::centredLeft);
            g.drawImageAt (renderTile (lookAndFeel, tile), x, y + captionHeight);
            ++index;
        }
        return sheet;
    }

    static GallerySection::Add add ("hover-help", &render);
}
