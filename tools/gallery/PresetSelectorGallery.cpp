// The preset strip: normal, edited, a name squeezed into a narrow strip, a hovered and a
// pressed chevron, disabled, and too narrow for a name: section "preset-selector".

#include "GallerySection.h"

#include "editor/PresetSelector.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "engine/FactoryPresets.h"

namespace
{
    // A cell holds the 20-pixel label and the 24-pixel strip, which leaves 16 pixels before the
    // next label. Eight states make a sheet of 272 x 496.
    constexpr int cellWidth = 240;
    constexpr int cellHeight = 60;
    constexpr int labelHeight = 20;
    constexpr int margin = 16;

    // One row of the sheet. The preset is an index into the factory presets, and the width should
    // not exceed the cell's 240 pixels.
    struct State
    {
        const char* label;
        int preset;
        bool edited;
        int width;
        bool enabled;
        int buttonIndex; // a chevron shown hovered or pressed, or -1
        juce::Button::ButtonState buttonState;
    };

    const State states[] = {
        { "normal", 0, false, 200, true, -1, juce::Button::buttonNormal },
        { "edited", 0, true, 200, true, -1, juce::Button::buttonNormal },
        { "edited, 145 wide: squeezed", 0, true, 145, true, -1, juce::Button::buttonNormal },
        { "edited, 110 wide: cut", 0, true, 110, true, -1, juce::Button::buttonNormal },
        { "previous hovered", 1, false, 200, true, 0, juce::Button::buttonOver },
        { "next pressed", 2, false, 200, true, 1, juce::Button::buttonDown },
        { "disabled, edited", 0, true, 200, false, -1, juce::Button::buttonNormal },
        { "30 wide", 0, false, 30, true, -1, juce::Button::buttonNormal },
    };

    // Draws the states below each other, with a new selector for each one, so nothing is carried
    // over from the row above.
    juce::Image render()
    {
        const int count = (int) std::size (states);
        juce::Image image (juce::Image::ARGB, cellWidth + 2 * margin, margin + count * cellHeight, true);
        juce::Graphics g (image);
        g.fillAll (Theme::editorPalette().windowBackground);

        CustomLookAndFeel lf;
        int y = margin;
        for (const auto& state : states)
        {
            g.setFont (CustomLookAndFeel::makeMonoFont (10.0f, false));
            g.setColour (Theme::editorPalette().textMuted);
            g.drawText (state.label, margin, y, cellWidth, labelHeight, juce::Justification::centredLeft, true);

            // Stands in for the real parent. Disabling it further down disables the selector
            // through its parent, since a JUCE component counts as enabled only if its parents
            // are.
            juce::Component editor;
            PresetSelector selector;
            editor.setSize (state.width, 24);
            editor.addAndMakeVisible (selector);
            selector.setLookAndFeel (&lf);
            selector.setBounds (0, 0, state.width, 24);

            const auto& preset = FactoryPresets::getPreset (state.preset);
            selector.setPreset (state.preset, preset.name, preset.description);
            selector.setEdited (state.edited);
            editor.setEnabled (state.enabled);

            // The index is the selector's child order: 0 is used for the previous chevron and 1
            // for the next, so reordering the children changes what these rows show. A child that
            // is missing or is not a button is passed over, and the row then shows the normal
            // look.
            if (state.buttonIndex >= 0)
                if (auto* button = dynamic_cast<juce::Button*> (selector.getChildComponent (state.buttonIndex)))
                    button->setState (state.buttonState);

            {
                juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (margin, y + labelHeight);
                g.setColour (Theme::editorPalette().border.withAlpha (0.5f));
                // The frame lies one pixel outside the strip, so it shows the strip's exact extent
                // without being painted over.
                g.drawRect (selector.getLocalBounds().expanded (1), 1);
                selector.paintEntireComponent (g, false);
            }

            // The selector is destroyed at the end of this pass while the look-and-feel lives on
            // for the next, so the link is cut first.
            selector.setLookAndFeel (nullptr);
            editor.removeChildComponent (&selector);
            y += cellHeight;
        }
        return image;
    }

    static GallerySection::Add add ("preset-selector", &render);
}
