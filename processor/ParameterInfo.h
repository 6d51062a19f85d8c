#pragma once

#include "processor/ParameterIndex.h"

#include <juce_core/juce_core.h>

/** The five host parameters as data: identifiers, names, choices, ranges and defaults. Only
    juce_core, so the parameter layout, the state blob, the LV2 plug-in and its Turtle data all
    read the same table. Never rename an identifier: hosts store them. */
namespace VexoParameters
{
    /** Choice texts of mode, preset, field and range. */
    juce::StringArray getModeNames();
    juce::StringArray getPresetNames();
    juce::StringArray getFieldNames();
    juce::StringArray getRangeNames();

    /** The host-visible name of a parameter ("Amount"); empty for an unknown identifier. */
    juce::String getName (const juce::String& id);

    /** Whether hosts may automate the parameter (the amount), and whether choosing it sets
        others (the preset); false for an unknown identifier. */
    bool isAutomatable (const juce::String& id);
    bool isMeta (const juce::String& id);

    /** The choice texts of a parameter; empty for the amount and for an unknown identifier. */
    juce::StringArray getChoices (const juce::String& id);

    /** The plain range: the amount 0..1 on a grid of 0.001; a choice 0..N-1 whose snapping
        rounds to the nearest index (halves to the even one), as the framework's choices do. */
    juce::NormalisableRange<float> getRange (const juce::String& id);

    /** The plain default: 0 for every parameter (amount 0, the first choice). */
    float getDefault (const juce::String& id);

    /** A value as the parameter can hold it: non-finite gives the default; otherwise limited to
        the range and snapped to it (the amount to its 0.001 grid, a choice to the nearest index). */
    float toLegalValue (const juce::String& id, float value);

    /** What choosing a preset brings: its suggested mode, field and range as choice indices (the
        factory record's values, limited to the choices). Init, a preset step, the editor's
        "edited" mark and the LV2 host presets all read it. */
    struct PresetSuggestions
    {
        int mode = 0, field = 0, range = 0;
    };

    PresetSuggestions getPresetSuggestions (int presetIndex);

    /** The same with the range and default taken beforehand: allocates nothing (audio thread). */
    float toLegalValue (const juce::NormalisableRange<float>& legal, float defaultValue, float value) noexcept;

    /** The amount as a percentage, rounded half to even: 0.125 gives "12%", 0.375 "38%". */
    juce::String amountToText (float value, int maximumLength);

    /** Each parameter's plain range and default, by position, taken once: for reading values on
        the audio thread, where nothing may allocate. */
    struct LegalRanges
    {
        std::array<juce::NormalisableRange<float>, numParameters> ranges;
        PlainValues defaults {};

        LegalRanges();

        /** Every value as its parameter can hold it (toLegalValue). */
        PlainValues toLegalValues (const PlainValues& values) const noexcept;
    };
}
