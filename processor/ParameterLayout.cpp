#include "ParameterLayout.h"

#include "engine/FactoryPresets.h"
#include "RoundHalfToEven.h"

#include <cmath>

namespace VexoParameters
{
    juce::StringArray getFieldNames() { return { "Full", "Mono", "Stereo" }; }
    juce::StringArray getRangeNames() { return { "Full", "Low", "Mid", "High" }; }

    juce::String amountToText (float value, int /*maximumLength*/)
    {
        const float percent = value * 100.0f;
        if (! std::isfinite (percent))
            return "0%";

        return juce::String ((long long) roundHalfToEven (percent)) + "%";
    }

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
            juce::ParameterID { amount, versionHint }, "Amount",
            juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f), 0.0f,
            juce::AudioParameterFloatAttributes()
                .withLabel ("%")
                .withStringFromValueFunction (amountToText)
                .withAutomatable (true)));

        const juce::StringArray modeNames { FactoryPresets::getModeName (0), FactoryPresets::getModeName (1) };
        layout.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { mode, versionHint }, "Mode", modeNames, 0,
            juce::AudioParameterChoiceAttributes().withAutomatable (false)));

        juce::StringArray presetNames;
        for (const auto& p : FactoryPresets::presets)
            presetNames.add (p.name);
        layout.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { preset, versionHint }, "Preset", presetNames, 0,
            juce::AudioParameterChoiceAttributes().withAutomatable (false).withMeta (true)));

        layout.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { field, versionHint }, "Field", getFieldNames(), 0,
            juce::AudioParameterChoiceAttributes().withAutomatable (false)));

        layout.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { range, versionHint }, "Range", getRangeNames(), 0,
            juce::AudioParameterChoiceAttributes().withAutomatable (false)));

        return layout;
    }
}
