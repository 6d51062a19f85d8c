#pragma once

// The whole editor on a headless window, driven as a user drives it: clicks and drags through the
// window's peer, keys through the peer to the focused component, the message loop run between
// them. The controls are found among the editor's children by their type, and read through
// their public getters only.

#include "support/ChildComponents.h"
#include "support/HeadlessWindow.h"
#include "support/TemporaryFolder.h"
#include "SelectorProbes.h"
#include "tests/support/LookTestImages.h"

#include "engine/FactoryPresets.h"
#include "processor/PluginProcessor.h"
#include "editor/AmountKnob.h"
#include "editor/EditorComponent.h"
#include "editor/FocusSelector.h"
#include "editor/HoverHelpPanel.h"
#include "editor/ModeSelector.h"
#include "editor/PluginHeader.h"
#include "editor/PresetSelector.h"
#include "editor/SelectorCells.h"
#include "hub/EmbeddedModal.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace EditorTest
{
    using TestSupport::TemporaryHome;

    /** The n-th child of the type, in the parent's child order. */
    template <typename Type>
    Type& child (juce::Component& parent, int nth = 0)
    {
        if (auto* found = TestSupport::childOfType<Type> (parent, nth))
            return *found;
        throw std::runtime_error ("no such child");
    }

    inline juce::TextButton& buttonWithText (juce::Component& parent, const juce::String& text)
    {
        for (auto* button : TestSupport::childrenOfType<juce::TextButton> (parent))
            if (button->getButtonText() == text)
                return *button;
        throw std::runtime_error ("no such button");
    }

    /** The plain value of a parameter. */
    inline float plain (VexoAudioProcessor& p, const char* id)
    {
        auto* parameter = p.getValueTreeState().getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    /** A write as a host makes it (automation, a generic view): a gesture around the new value. */
    inline void hostSet (VexoAudioProcessor& p, const char* id, float plainValue)
    {
        VexoParameters::setPlainValue (p.getValueTreeState(), id, plainValue);
    }

    /** A state blob from another processor with these plain values. */
    inline juce::MemoryBlock stateWith (float amount, int mode, int preset, int field, int range)
    {
        VexoAudioProcessor other;
        hostSet (other, VexoParameters::amount, amount);
        hostSet (other, VexoParameters::mode, (float) mode);
        hostSet (other, VexoParameters::preset, (float) preset);
        hostSet (other, VexoParameters::field, (float) field);
        hostSet (other, VexoParameters::range, (float) range);
        juce::MemoryBlock blob;
        other.getStateInformation (blob);
        return blob;
    }

    /** A processor, its editor on a headless window with the keyboard focus, and the data folder
        in a temporary home. The home is made first and left last. */
    class Harness
    {
    public:
        Harness() { open (std::make_unique<EditorComponent> (processor)); }
#if VEXO_UPDATE_CHECK
        explicit Harness (UpdateChecker::Config config)
        {
            open (std::make_unique<EditorComponent> (processor, config));
        }
#endif

        /** For a processor or a settings file set up before the editor opens. */
        explicit Harness (const std::function<void (Harness&)>& before)
        {
            before (*this);
            open (std::make_unique<EditorComponent> (processor));
        }

        ~Harness()
        {
            // As a host closes the window: the editor goes, then its window.
            editor.reset();
            window.reset();
            HeadlessTest::runMessageLoop (5);
        }

        //==============================================================================
        PluginHeader& header() { return child<PluginHeader> (*editor); }
        PresetSelector& presetSelector() { return child<PresetSelector> (*editor); }
        ModeSelector& modeSelector() { return child<ModeSelector> (*editor); }
        FocusSelector& fieldSelector() { return child<FocusSelector> (*editor, 0); }
        FocusSelector& rangeSelector() { return child<FocusSelector> (*editor, 1); }
        AmountKnob& amountKnob() { return child<AmountKnob> (*editor); }
        juce::Slider& amountSlider() { return child<juce::Slider> (amountKnob()); }
        juce::TextButton& initButton() { return buttonWithText (*editor, "Init"); }
        juce::TextButton& undoButton() { return buttonWithText (*editor, "Undo"); }
        juce::TextButton& redoButton() { return buttonWithText (*editor, "Redo"); }
        EmbeddedModal& hub() { return child<EmbeddedModal> (*editor); }
        HoverHelpPanel& hoverPanel() { return child<HoverHelpPanel> (*editor); }

        /** A point of a child in the editor's (and the window's) coordinates. */
        static juce::Point<float> at (juce::Component& c, juce::Point<int> local)
        {
            return c.localPointToGlobal (local).toFloat() - c.getTopLevelComponent()->getScreenPosition().toFloat();
        }
        static juce::Point<float> centreOf (juce::Component& c) { return at (c, c.getLocalBounds().getCentre()); }

        //==============================================================================
        void click (juce::Point<float> p) { window->click (p); }
        void clickOn (juce::Component& c) { click (centreOf (c)); }

        /** A click in the middle of a cell of a row of count cells. */
        void clickCell (juce::Component& selector, int index, int count)
        {
            const auto rows = SelectorCells::layoutRows (selector.getWidth(), selector.getHeight());
            click (at (selector, SelectorCells::cellBounds (rows.cells, index, count).getCentre()));
        }
        void clickFieldCell (int index) { clickCell (fieldSelector(), index, 3); }
        void clickRangeCell (int index) { clickCell (rangeSelector(), index, 4); }
        void clickModeCell (int index) { clickCell (modeSelector(), index, 2); }
        void clickPrevious() { clickOn (buttonWithText (presetSelector(), "<")); }
        void clickNext() { clickOn (buttonWithText (presetSelector(), ">")); }

        /** One drag of the knob, up by this many pixels (negative: down), in steps. */
        void dragKnob (float up, int steps = 3)
        {
            const auto start = centreOf (amountSlider());
            window->pause(); // a press of its own, not the second half of a double-click
            window->move (start);
            window->press (start);
            for (int i = 1; i <= steps; ++i)
                window->drag (start.translated (0.0f, -up * (float) i / (float) steps));
            window->release (start.translated (0.0f, -up));
        }

        /** A key as the platform layer delivers it: to the focused component, up its parents. */
        bool key (int keyCode, juce::ModifierKeys modifiers = {})
        {
            juce::ModifierKeys::currentModifiers = modifiers;
            const auto used = window->getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, 0));
            juce::ModifierKeys::currentModifiers = {};
            return used;
        }
        static int dispatchPending() { return HeadlessTest::dispatchQueued(); }

        bool ctrl (int keyCode) { return key (keyCode, juce::ModifierKeys::commandModifier); }
        bool ctrlShift (int keyCode)
        {
            return key (keyCode, juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));
        }

        juce::Image render() { return HeadlessTest::render (*editor); }

        float value (const char* id) { return plain (processor, id); }

        //==============================================================================
        TemporaryHome home;
        VexoAudioProcessor processor;
        std::unique_ptr<EditorComponent> editor;
        std::unique_ptr<HeadlessTest::HeadlessWindow> window;

    private:
        void open (std::unique_ptr<EditorComponent> e)
        {
            editor = std::move (e);
            window = std::make_unique<HeadlessTest::HeadlessWindow> (*editor);
            editor->grabKeyboardFocus();
        }
    };
}
