// The Hard/Soft selector at the editor's size in each state: idle, a hovered cell, a pressed
// cell, each selection, and disabled with each selection.

#include "GallerySection.h"
#include "SelectorGallerySheet.h"
#include "support/HeadlessWindow.h"

#include "editor/ModeSelector.h"
#include "processor/PluginProcessor.h"

#include <functional>
#include <iterator>

namespace
{
    using HeadlessTest::HeadlessWindow;

    // Positions inside the 260 x 48 selector set up below: x = 60 lies in the left half and x =
    // 200 in the right half, which begins at 130. They must be adapted if that size changes.
    const juce::Point<float> onHard { 60.0f, 34.0f };
    const juce::Point<float> onSoft { 200.0f, 34.0f };

    juce::Image render()
    {
        struct State
        {
            const char* caption;
            // Brings a new selector into the state to show, through its own methods, the simulated
            // mouse, or both.
            std::function<void (ModeSelector&, HeadlessWindow&)> act;
        };

        const State states[] {
            { "idle, Hard selected", [] (ModeSelector&, HeadlessWindow&) {} },
            { "hover on Soft", [] (ModeSelector&, HeadlessWindow& mouse) { mouse.move (onSoft); } },
            { "pressed on Soft", [] (ModeSelector&, HeadlessWindow& mouse) { mouse.press (onSoft); } },
            { "pressed on the selected Hard", [] (ModeSelector&, HeadlessWindow& mouse) { mouse.press (onHard); } },
            { "Soft selected by a click", [] (ModeSelector&, HeadlessWindow& mouse) { mouse.click (onSoft); } },
            { "Soft selected, hover on Hard", [] (ModeSelector& s, HeadlessWindow& mouse) { s.setSelectedIndex (1); mouse.move (onHard); } },
            { "disabled, Hard selected", [] (ModeSelector& s, HeadlessWindow&) { s.setEnabled (false); } },
            { "disabled, Soft selected", [] (ModeSelector& s, HeadlessWindow&) { s.setSelectedIndex (1); s.setEnabled (false); } },
        };

        SelectorGallerySheet sheet (260, 48, 2, (int) std::size (states));
        for (const auto& state : states)
        {
            // A new processor for each state, so a selection made in one cannot carry over into
            // the next. The order of declaration matters too: the window is destroyed first, then
            // the selector, and last the processor whose parameter state the selector was given.
            VexoAudioProcessor processor;
            ModeSelector selector (processor.getValueTreeState());
            selector.setSize (260, 48);
            HeadlessWindow mouse (selector);
            state.act (selector, mouse);
            // Drawn while the window still exists, so a hover or a held press is in effect when
            // the picture is taken.
            sheet.add (state.caption, selector);
        }
        return sheet.getImage();
    }
}

static GallerySection::Add add ("mode-selector", &render);
