// The field and range selectors at the editor's size in each state: idle, a hovered cell, a
// pressed cell, each selection and disabled; then both at narrow widths.

#include "GallerySection.h"
#include "SelectorGallerySheet.h"
#include "support/HeadlessWindow.h"

#include "editor/FocusSelector.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <functional>
#include <vector>

namespace
{
    using HeadlessTest::HeadlessWindow;

    // What one selector is constructed from. The number of choices also decides which states are
    // drawn and where the mouse goes.
    struct Instance
    {
        const char* parameterId;
        const char* title;
        juce::StringArray choices;
        const char* help;
    };

    const Instance field { VexoParameters::field, "Field", { "Full", "Mono", "Stereo" }, "Full, the center, or the sides." };
    const Instance range { VexoParameters::range, "Range", { "Full", "Low", "Mid", "High" }, "Which band the effect hits." };

    // `act` brings a new selector into the state to be drawn; `width` must be the one its mouse
    // positions were worked out for.
    struct State
    {
        juce::String caption;
        int width;
        std::function<void (FocusSelector&, HeadlessWindow&)> act;
    };

    /** The middle of cell i of n at the editor's width. */
    juce::Point<float> on (int i, int n, int width = 260)
    {
        // Half a cell past the left edge of cell i: cell 1 of 4 at width 260 gives 1.5 * 260 / 4 =
        // 97.5.
        return { ((float) i + 0.5f) * (float) width / (float) n, 34.0f };
    }

    // Gives 9 states for three choices and 10 for four. The lambdas capture numbers by value
    // because they run in render, after this function's locals are gone.
    std::vector<State> statesOf (const Instance& instance)
    {
        const int n = instance.choices.size();
        const juce::String name (instance.title);

        // The two pressed states press without releasing, so the button is still down when the
        // tile is drawn.
        std::vector<State> states {
            { name + ": idle", 260, [] (FocusSelector&, HeadlessWindow&) {} },
            { name + ": hover on " + instance.choices[1], 260, [n] (FocusSelector&, HeadlessWindow& mouse) { mouse.move (on (1, n)); } },
            { name + ": pressed on " + instance.choices[n - 1], 260, [n] (FocusSelector&, HeadlessWindow& mouse) { mouse.press (on (n - 1, n)); } },
            { name + ": pressed on the selected " + instance.choices[0], 260, [n] (FocusSelector&, HeadlessWindow& mouse) { mouse.press (on (0, n)); } },
        };

        // Starts at 1 because choice 0 is selected from the outset, as the idle tile shows.
        for (int i = 1; i < n; ++i)
            states.push_back ({ name + ": " + instance.choices[i] + " selected by a click", 260,
                                [i, n] (FocusSelector&, HeadlessWindow& mouse) { mouse.click (on (i, n)); } });

        states.push_back ({ name + ": disabled", 260, [] (FocusSelector& s, HeadlessWindow&) { s.setEnabled (false); } });
        states.push_back ({ name + ": disabled, " + instance.choices[n - 1] + " selected", 260, [n] (FocusSelector& s, HeadlessWindow&) {
                               // Sets the selection directly, without the mouse, and then disables
                               // the selector.
                               s.setSelectedIndex (n - 1);
                               s.setEnabled (false);
                           } });

        // Cells shrink to about 33 pixels with three choices and to 50 with four, from about 87
        // and 65 at full width.
        const int narrow = n == 3 ? 100 : 200;
        states.push_back ({ name + ": " + juce::String (narrow) + " wide, hover on " + instance.choices[1], narrow,
                            [n, narrow] (FocusSelector&, HeadlessWindow& mouse) { mouse.move (on (1, n, narrow)); } });
        return states;
    }

    juce::Image render()
    {
        // All tiles are collected first because the sheet needs their number when it is
        // constructed. The pointers stay valid, since both instances live at namespace scope.
        std::vector<std::pair<const Instance*, State>> tiles;
        for (const auto* instance : { &field, &range })
            for (auto& state : statesOf (*instance))
                tiles.push_back ({ instance, std::move (state) });

        SelectorGallerySheet sheet (260, 48, 2, (int) tiles.size());
        for (const auto& [instance, state] : tiles)
        {
            // A new processor for each tile, so a choice clicked in one does not show up selected
            // in the next.
            VexoAudioProcessor processor;
            FocusSelector selector (processor.getValueTreeState(), instance->parameterId, instance->title,
                                    instance->choices, instance->help);
            // Sized before the mouse acts, because the positions from on() assume this width.
            selector.setSize (state.width, 48);
            HeadlessWindow mouse (selector);
            state.act (selector, mouse);
            // Called while the window still exists, so a hover or a held press is part of what is
            // drawn.
            sheet.add (state.caption, selector);
        }
        return sheet.getImage();
    }
}

// Outside the unnamed namespace, so `static` is what keeps this name apart from the `add` of the
// other galleries.
static GallerySection::Add add ("focus-selector", &render);
