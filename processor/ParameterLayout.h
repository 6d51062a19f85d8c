#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The five host parameters, declared once. Never rename an identifier: hosts store them. */
namespace VexoParameters
{
    inline constexpr const char* amount = "amount";
    inline constexpr const char* mode = "mode";
    inline constexpr const char* preset = "preset";
    inline constexpr const char* field = "field";
    inline constexpr const char* range = "range";

    /** Every identifier carries this version hint. */
    inline constexpr int versionHint = 1;

    /** The identifiers the state code repairs, in this order. */
    inline constexpr std::array<const char*, 5> kStateParameterIds { amount, mode, preset, field, range };

    /** Choice texts of field and range. */
    juce::StringArray getFieldNames();
    juce::StringArray getRangeNames();

    /** The amount as a percentage, rounded half to even: 0.125 gives "12%", 0.375 "38%". */
    juce::String amountToText (float value, int maximumLength);

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Sets a parameter by its plain value (amount 0..1, a choice index) as a host gesture:
        begin, set with the host notified, end. An identifier the tree does not know is skipped. */
    void setPlainValue (juce::AudioProcessorValueTreeState& state, const char* id, float plainValue);

    /** Choosing a preset brings its suggested mode, field and range: writes those three, each as
        its own gesture, from the record of the preset index (limited to the table). */
    void applyPresetSuggestions (juce::AudioProcessorValueTreeState& state, int presetIndex);
}
