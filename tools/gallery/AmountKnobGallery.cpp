// The amount knob at several amounts, disabled, and at the sizes where its ring shrinks or
// goes: section "amount-knob".

#include "GallerySection.h"

#include "editor/AmountKnob.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Theme.h"
#include "processor/PluginProcessor.h"

namespace
{
    // A cell leaves 20 pixels beside the widest knob (200) and, after the 20-pixel label, 24 below
    // the tallest (236).
    constexpr int cellWidth = 220;
    constexpr int cellHeight = 280;
    constexpr int labelHeight = 20;
    constexpr int margin = 16;

    struct State
    {
        const char* label;
        float amount;
        int width;
        int height;
        bool enabled;
    };

    const State states[] = {
        { "0", 0.0f, 200, 236, true },
        { "0.125", 0.125f, 200, 236, true },
        { "0.5", 0.5f, 200, 236, true },
        { "1", 1.0f, 200, 236, true },
        { "disabled 0.5", 0.5f, 200, 236, false },
        { "100 x 136, 0.375", 0.375f, 100, 136, true },
        { "120 x 30, no ring", 0.5f, 120, 30, true },
    };

    juce::Image render()
    {
        const int count = (int) std::size (states);
        // Seven states give 16 + 7 * 220 = 1556 by 280 + 32 = 312 pixels.
        juce::Image image (juce::Image::ARGB, margin + count * cellWidth, cellHeight + 2 * margin, true);
        juce::Graphics g (image);
        g.fillAll (Theme::editorPalette().windowBackground);

        CustomLookAndFeel lf;
        int x = margin;
        for (const auto& state : states)
        {
            g.setFont (CustomLookAndFeel::makeMonoFont (10.0f, false));
            g.setColour (Theme::editorPalette().textMuted);
            g.drawText (state.label, x, margin, cellWidth - 20, labelHeight, juce::Justification::centredLeft, true);

            // Each knob on its own processor, so the amount is the parameter's, as in the editor.
            VexoAudioProcessor processor;
            // setValueNotifyingHost takes a normalised value, so the amounts in the table must lie
            // between 0 and 1.
            processor.getValueTreeState().getParameter (VexoParameters::amount)->setValueNotifyingHost (state.amount);

            // A bare parent in the editor's place: disabling it disables the knob through its
            // parent, without touching the knob's own flag. Declared before the knob, it also
            // outlives it.
            juce::Component editor;
            AmountKnob knob (processor.getValueTreeState());
            editor.setSize (state.width, state.height);
            editor.addAndMakeVisible (knob);
            editor.setEnabled (state.enabled);
            knob.setLookAndFeel (&lf);
            knob.setBounds (0, 0, state.width, state.height);

            {
                // Restores the origin afterwards; without this the next label and knob would be
                // shifted by this cell's offset as well.
                juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (x, margin + labelHeight);
                g.setColour (Theme::editorPalette().border.withAlpha (0.5f));
                // One pixel outside the knob's bounds, so the knob cannot paint over its outline.
                g.drawRect (knob.getLocalBounds().expanded (1), 1);
                knob.paintEntireComponent (g, false);
            }

            knob.setLookAndFeel (nullptr);
            editor.removeChildComponent (&knob);
            x += cellWidth;
        }
        return image;
    }

    // Constructed before main(), so it passes only the function's address; the drawing waits until
    // main has set up JUCE and walks the sections.
    static GallerySection::Add add ("amount-knob", &render);
}
