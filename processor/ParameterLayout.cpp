/*
 * Turns the parameter table into the framework's parameter objects and writes plain values back to
 * them as host gestures. applyPresetSuggestions looks up a preset's record and passes its three
 * values to setPlainValue one after another, so listeners can see the new mode while field and
 * range are still the old ones.
 */
#include "ParameterLayout.h"

#include "engine/FactoryPresets.h"

namespace VexoParameters
{
    void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float plainValue)
    {
        if (auto* p = state.getParameter (id))
        {
            p->beginChangeGesture();
            // The setter expects a normalised value, so field index 1 of 0..2 is passed on as 0.5.
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
            p->endChangeGesture();
        }
    }

    void applyPresetSuggestions (juce::AudioProcessorValueTreeState& state, int presetIndex)
    {
        // The preset parameter itself is not written here, nor is the amount; the caller sets the
        // preset separately.
        const auto suggested = getPresetSuggestions (presetIndex);
        setPlainValue (state, mode, (float) suggested.mode);
        setPlainValue (state, field, (float) suggested.field);
        setPlainValue (state, range, (float) suggested.range);
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { amount, versionHint }, getName (amount), getRange (amount), getDefault (amount),
            juce::AudioParameterFloatAttributes()
                .withLabel ("%")
                .withStringFromValueFunction (amountToText)
                .withAutomatable (true)));

        // Only the amount is automatable; the preset is a meta parameter (choosing one sets others).
        for (const char* id : { mode, preset, field, range })
        {
            // Names, choices and defaults come from the same table that toLegalValue uses, so a
            // repaired value is one these objects can hold.
            layout.add (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID { id, versionHint }, getName (id), getChoices (id), (int) getDefault (id),
                juce::AudioParameterChoiceAttributes().withAutomatable (false).withMeta (juce::String (id) == preset)));
        }

        return layout;
    }
}
