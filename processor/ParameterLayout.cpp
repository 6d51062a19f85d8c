#include "ParameterLayout.h"

#include "FactoryPresets.h"

namespace VexoParameters
{
    void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float plainValue)
    {
        if (auto* p = state.getParameter (id))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
            p->endChangeGesture();
        }
    }

    void applyPresetSuggestions (juce::AudioProcessorValueTreeState& state, int presetIndex)
    {
        const auto& record = FactoryPresets::getPreset (presetIndex);
        setPlainValue (state, mode, record.mode > 0 ? 1.0f : 0.0f);
        setPlainValue (state, field, (float) juce::jlimit (0, 2, record.field));
        setPlainValue (state, range, (float) juce::jlimit (0, 3, record.range));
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
            layout.add (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID { id, versionHint }, getName (id), getChoices (id), (int) getDefault (id),
                juce::AudioParameterChoiceAttributes().withAutomatable (false).withMeta (juce::String (id) == preset)));
        }

        return layout;
    }
}
