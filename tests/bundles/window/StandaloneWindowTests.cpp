// The Standalone as a user meets it: a real window on an X display, real clicks, drags and
// keys, and the state the Standalone saves when its window is closed.

#include "StandaloneSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
    using namespace EditorLayout;

    enum class PresetText
    {
        signature,
        signatureEdited,
        clear
    };

    /** What the editor shows, read from the screen. */
    struct Look
    {
        int mode, field, range;
        PresetText preset;
        bool amountHalf; // the knob's arc reaches the middle of its travel (at 0 it shows no arc)
        bool undo, redo;

        bool operator== (const Look& o) const
        {
            return mode == o.mode && field == o.field && range == o.range && preset == o.preset && amountHalf == o.amountHalf
                   && undo == o.undo && redo == o.redo;
        }
    };

    std::ostream& operator<< (std::ostream& os, const Look& l)
    {
        const char* presets[] = { "Signature", "Signature (edited)", "Clear" };
        return os << "{mode " << l.mode << ", field " << l.field << ", range " << l.range << ", " << presets[(int) l.preset]
                  << ", knob " << (l.amountHalf ? "50%" : "0") << ", undo " << (l.undo ? "on" : "off") << ", redo "
                  << (l.redo ? "on" : "off") << "}";
    }

    // An enabled icon is drawn near white, a disabled one in the disabled grey.
    bool iconEnabled (const EditorOnScreen& e, juce::Rectangle<int> button) { return e.brightest (button) > 0xB0; }

    /** The preset name is told apart by its width: "Signature" as first seen, wider with the
        edited mark, narrower as "Clear". */
    PresetText presetText (const EditorOnScreen& e, int signatureWidth)
    {
        const int w = e.presetTextColumns().getLength();
        if (w > signatureWidth + 12)
            return PresetText::signatureEdited;
        if (w < signatureWidth - 12)
            return PresetText::clear;
        return PresetText::signature;
    }

    Look lookOf (const EditorOnScreen& e, int signatureWidth)
    {
        // At 50 % the arc reaches 0.45 of its travel but not 0.55.
        return { e.selectedCell (modeCells, modeRow),
                 e.selectedCell (fieldCells, fieldRow),
                 e.selectedCell (rangeCells, rangeRow),
                 presetText (e, signatureWidth),
                 e.knobArcLitAt (0.45f) && ! e.knobArcLitAt (0.55f),
                 iconEnabled (e, undoButton),
                 iconEnabled (e, redoButton) };
    }

    /** The parameter values in the state the Standalone saved into its settings file. */
    std::map<juce::String, double> savedParameters (const juce::File& home)
    {
        std::map<juce::String, double> values;
        const auto files = home.findChildFiles (juce::File::findFiles, true, "*.settings");
        if (files.isEmpty())
            return values;

        const auto xml = juce::parseXML (files[0]);
        if (xml == nullptr)
            return values;

        juce::MemoryBlock blob;
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                blob.fromBase64Encoding (value->getStringAttribute ("val"));

        if (const auto state = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
            for (auto* param : state->getChildWithTagNameIterator ("PARAM"))
                values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
        return values;
    }
}

TEST (StandaloneWindow, clicksDragsAndKeysEditAndTheClosedWindowSavesTheResult)
{
    StandaloneSession session;
    ASSERT_TRUE (session.isReady()) << "no Vexo1 window with the editor in it";

    const auto first = session.waitFor ([] (const EditorOnScreen& e) { return e.presetTextColumns().getLength() > 0; });
    const int signatureWidth = first.presetTextColumns().getLength();
    ASSERT_GT (signatureWidth, 20);

    struct Step
    {
        const char* name;
        std::function<void()> act;
        Look expected;
    };

    const auto sig = PresetText::signature;
    const auto edited = PresetText::signatureEdited;
    const auto clear = PresetText::clear;

    const Step steps[] = {
        { "opened", [] {}, { 0, 0, 0, sig, false, false, false } },
        { "field-stereo", [&] { session.click (cellCentre (fieldCells, 2, fieldRow)); }, { 0, 2, 0, edited, false, true, false } },
        { "range-high", [&] { session.click (cellCentre (rangeCells, 3, rangeRow)); }, { 0, 2, 3, edited, false, true, false } },
        { "mode-soft", [&] { session.click (cellCentre (modeCells, 1, modeRow)); }, { 1, 2, 3, edited, false, true, false } },
        // 150 pixels up from 0: half the knob's travel.
        { "knob-dragged", [&] { session.dragUp (knobCentre.translated (0, 40), 150); }, { 1, 2, 3, edited, true, true, false } },
        { "knob-double-clicked", [&] { session.doubleClick (knobCentre); }, { 1, 2, 3, edited, false, true, false } },
        // The next preset brings its own mode, field and range.
        { "preset-next", [&] { session.click ({ 258, 34 }); }, { 1, 0, 0, clear, false, true, false } },
        { "ctrl-z", [&] { session.key ("ctrl+z"); }, { 1, 2, 3, edited, false, true, true } },
        { "ctrl-shift-z", [&] { session.key ("ctrl+shift+z"); }, { 1, 0, 0, clear, false, true, false } },
        { "ctrl-z-again", [&] { session.key ("ctrl+z"); }, { 1, 2, 3, edited, false, true, true } },
        { "ctrl-y", [&] { session.key ("ctrl+y"); }, { 1, 0, 0, clear, false, true, false } },
        { "ctrl-i", [&] { session.key ("ctrl+i"); }, { 0, 0, 0, sig, false, true, false } },
        { "undo-init", [&] { session.key ("ctrl+z"); }, { 1, 0, 0, clear, false, true, true } },
        { "undo-preset", [&] { session.key ("ctrl+z"); }, { 1, 2, 3, edited, false, true, true } },
        { "undo-double-click", [&] { session.key ("ctrl+z"); }, { 1, 2, 3, edited, true, true, true } },
    };

    int number = 0;
    for (const auto& step : steps)
    {
        step.act();
        const auto seen = session.waitFor ([&] (const EditorOnScreen& e) { return lookOf (e, signatureWidth) == step.expected; });
        session.save (seen, "standalone-" + juce::String (number++).paddedLeft ('0', 2) + "-" + step.name);
        ASSERT_EQ (lookOf (seen, signatureWidth), step.expected) << "after " << step.name;
    }

    ASSERT_TRUE (session.closeWindow()) << "the Standalone did not exit on its close button";

    // Everything but the preset differs from its default, so nothing passes by chance.
    const auto saved = savedParameters (session.getHome());
    const std::map<juce::String, double> expected { { "amount", 0.5 }, { "mode", 1.0 }, { "preset", 0.0 }, { "field", 2.0 }, { "range", 3.0 } };
    ASSERT_EQ (saved.size(), expected.size()) << "no saved state with five parameters under the private home";
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (saved.at (id), value, 1e-6) << id;
}
