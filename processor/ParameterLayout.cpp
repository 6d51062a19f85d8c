#include "ParameterLayout.h"

#include "FactoryPresets.h"

#include <cmath>

namespace VexoParameters
{
    juce::StringArray getFieldNames() { return { "Full", "Mono", "Stereo" }; }
    juce::StringArray getRangeNames() { return { "Full", "Low", "Mid", "High" }; }

    juce::String amountToText (float value, int /*maximumLength*/)
    {
        // Halfway cases go to the even neighbour, independent of the FPU rounding mode.
        const float percent = value * 100.0f;
        if (! std::isfinite (percent))
            return "0%";

        float rounded = std::round (percent);
        if (std::abs (percent - std::trunc (percent)) == 0.5f)
            rounded = 2.0f * std::round (percent * 0.5f);

        return juce::String ((long long) rounded) + "%";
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
