// The Hard/Soft selector at the editor's size in each state: idle, a hovered cell, a pressed
// cell, each selection, and disabled with each selection.

#include "GallerySection.h"
#include "SelectorGallerySheet.h"

#include "editor/ModeSelector.h"
#include "processor/PluginProcessor.h"

#include <functional>
#include <iterator>

namespace
{
    using Mouse = SelectorGallerySheet::Mouse;

    const juce::Point<float> onHard { 60.0f, 34.0f };
    const juce::Point<float> onSoft { 200.0f, 34.0f };

    juce::Image render()
    {
        struct State
        {
            const char* caption;
            std::function<void (ModeSelector&)> act;
        };

        const State states[] {
            { "idle, Hard selected", [] (ModeSelector&) {} },
            { "hover on Soft", [] (ModeSelector& s) { SelectorGallerySheet::send (s, Mouse::move, onSoft); } },
            { "pressed on Soft", [] (ModeSelector& s) { SelectorGallerySheet::send (s, Mouse::move, onSoft);
                                                        SelectorGallerySheet::send (s, Mouse::down, onSoft); } },
            { "pressed on the selected Hard", [] (ModeSelector& s) { SelectorGallerySheet::send (s, Mouse::move, onHard);
                                                                     SelectorGallerySheet::send (s, Mouse::down, onHard); } },
            { "Soft selected by a click", [] (ModeSelector& s) { SelectorGallerySheet::send (s, Mouse::down, onSoft);
                                                                 SelectorGallerySheet::send (s, Mouse::up, onSoft); } },
            { "Soft selected, hover on Hard", [] (ModeSelector& s) { s.setSelectedIndex (1);
                                                                     SelectorGallerySheet::send (s, Mouse::move, onHard); } },
            { "disabled, Hard selected", [] (ModeSelector& s) { s.setEnabled (false); } },
            { "disabled, Soft selected", [] (ModeSelector& s) { s.setSelectedIndex (1); s.setEnabled (false); } },
        };

        SelectorGallerySheet sheet (260, 48, 2, (int) std::size (states));
        for (const auto& state : states)
        {
            VexoAudioProcessor processor;
            ModeSelector selector (processor.getValueTreeState());
            selector.setSize (260, 48);
            state.act (selector);
            sheet.add (state.caption, selector);
        }
        return sheet.getImage();
    }
}

static GallerySection::Add add ("mode-selector", &render);
