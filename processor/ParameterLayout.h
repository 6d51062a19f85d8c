#pragma once

#include "ParameterInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The five host parameters as the framework's parameter objects, built from ParameterInfo. */
namespace VexoParameters
{
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Sets a parameter by its plain value (amount 0..1, a choice index) as a host gesture:
        begin, set with the host notified, end. An identifier the tree does not know is skipped. */
    void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float plainValue);

    /** Choosing a preset brings its suggested mode, field and range: writes those three, each as
        its own gesture, from the record of the preset index (limited to the table). */
    void applyPresetSuggestions (juce::AudioProcessorValueTreeState& state, int presetIndex);
}
