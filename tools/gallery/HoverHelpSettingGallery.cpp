// The hover-help switch: On selected, Off selected, and each in a taller control where the
// segments centre vertically.

#include "GallerySection.h"

#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "hub/HoverHelpSettingControl.h"

namespace
{
    // Draws the four controls side by side on one 640 x 48 strip.
    juce::Image render()
    {
        CustomLookAndFeel lookAndFeel;
        const int cellWidth = 160;
        const int cellHeight = 48;
        juce::Image image (juce::Image::ARGB, cellWidth * 4, cellHeight, true);
        juce::Graphics g (image);
        g.fillAll (Theme::editorPalette().windowBackground);

        // The taller height of 40 still fits: with the offset of 4 from the top it ends at 44 of
        // the 48 pixels.
        const struct
        {
            bool value;
            int height;
        } states[] = { { true, 28 }, { false, 28 }, { true, 40 }, { false, 40 } };

        for (int i = 0; i < 4; ++i)
        {
            HoverHelpSettingControl control (states[i].value, {});
            control.setLookAndFeel (&lookAndFeel);
            // The width of 144, drawn from an offset of 8, leaves 8 pixels free on both sides of
            // the cell.
            control.setBounds (0, 0, cellWidth - 16, states[i].height);

            // Restores the origin after each pass; otherwise the offsets would add up from control
            // to control.
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (i * cellWidth + 8, 4);
            control.paintEntireComponent (g, false);
            control.setLookAndFeel (nullptr);
        }

        return image;
    }

    static GallerySection::Add add ("hover-help-setting", &render);
}
