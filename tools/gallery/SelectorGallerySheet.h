#pragma once

// A sheet of labelled tiles for the selector sections of the editor gallery.

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws components in a grid, each under its caption, at 1x on the window background. */
class SelectorGallerySheet
{
public:
    SelectorGallerySheet (int tileWidth, int tileHeight, int columns, int tiles)
        : width (tileWidth), height (tileHeight), perRow (columns),
          image (juce::Image::ARGB, margin + columns * (tileWidth + margin),
                 margin + ((tiles + columns - 1) / columns) * (captionHeight + tileHeight + margin), true),
          g (image)
    {
        g.fillAll (Theme::editorPalette().windowBackground);
    }

    /** The next tile: the caption, then the component painted as its parent would paint it. */
    void add (const juce::String& caption, juce::Component& c)
    {
        const int x = margin + (count % perRow) * (width + margin);
        const int y = margin + (count / perRow) * (captionHeight + height + margin);
        ++count;

        g.setFont (CustomLookAndFeel::makeMonoFont (10.0f, false));
        g.setColour (juce::Colour (0x99FFFFFF));
        g.drawText (caption, x, y, width, captionHeight, juce::Justification::centredLeft, true);

        c.setLookAndFeel (&lookAndFeel);
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y + captionHeight);
        g.reduceClipRegion (c.getLocalBounds());
        c.paintEntireComponent (g, false);
        c.setLookAndFeel (nullptr);
    }

    juce::Image getImage() const { return image; }

private:
    static constexpr int margin = 16;
    static constexpr int captionHeight = 16;

    int width, height, perRow;
    int count = 0;
    juce::Image image;
    juce::Graphics g;
    CustomLookAndFeel lookAndFeel;
};
