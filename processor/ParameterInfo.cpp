/*
 * Derives the parameters' names, choices, ranges and legal values from one constexpr table, looked
 * up by identifier. The list of choices decides a parameter's kind: with texts the range runs over
 * their indices, without them it is the continuous 0..1. Making a value legal builds on that range
 * and the default, either looked up for one identifier or held ready in LegalRanges for a whole
 * set. An unknown identifier is no error: it reads as a parameter without name, flags or choices.
 */
#include "ParameterInfo.h"

#include "engine/FactoryPresets.h"
#include "engine/RoundHalfToEven.h"

#include <cmath>

namespace VexoParameters
{
    juce::StringArray getModeNames() { return { FactoryPresets::getModeName (0), FactoryPresets::getModeName (1) }; }

    // The texts keep the order of the factory table, so a choice's index is the preset's index
    // there.
    juce::StringArray getPresetNames()
    {
        juce::StringArray names;
        for (const auto& p : FactoryPresets::presets)
            names.add (p.name);
        return names;
    }

    juce::StringArray getFieldNames() { return { "Full", "Mono", "Stereo" }; }
    juce::StringArray getRangeNames() { return { "Full", "Low", "Mid", "High" }; }

    namespace
    {
        /** The table: every parameter's identifier and, for a choice, its texts. The name comes
            from the identifier; the range and the default from the choices (the amount: 0..1). */
        struct Row
        {
            Index index;
            // A function rather than a list, since a StringArray cannot be part of a constexpr
            // table; null marks a parameter without choices.
            juce::StringArray (*choices)();
            bool automatable; // hosts offer automation lanes for it
            bool meta;        // choosing it sets other parameters
        };

        // Only the amount is automatable; the preset is a meta parameter.
        constexpr Row rows[] = { { amountIndex, nullptr, true, false },
                                 { modeIndex, getModeNames, false, false },
                                 { presetIndex, getPresetNames, false, true },
                                 { fieldIndex, getFieldNames, false, false },
                                 { rangeIndex, getRangeNames, false, false } };
        static_assert (std::size (rows) == numParameters, "one row per parameter");

        // Runs at compile time, so a row added or moved out of order stops the build.
        constexpr bool rowsFollowTheIndex()
        {
            for (size_t i = 0; i < numParameters; ++i)
                if (rows[i].index != i)
                    return false;
            return true;
        }
        static_assert (rowsFollowTheIndex(), "the rows are in the order of the positions");

        const Row* findRow (const juce::String& id)
        {
            for (const auto& row : rows)
                if (id == kStateParameterIds[row.index])
                    return &row;
            return nullptr;
        }
    }

    juce::String getName (const juce::String& id)
    {
        if (findRow (id) == nullptr)
            return {};

        return id.substring (0, 1).toUpperCase() + id.substring (1);
    }

    bool isAutomatable (const juce::String& id)
    {
        const auto* row = findRow (id);
        return row != nullptr && row->automatable;
    }

    bool isMeta (const juce::String& id)
    {
        const auto* row = findRow (id);
        return row != nullptr && row->meta;
    }

    juce::StringArray getChoices (const juce::String& id)
    {
        const auto* row = findRow (id);
        return row != nullptr && row->choices != nullptr ? row->choices() : juce::StringArray();
    }

    juce::NormalisableRange<float> getRange (const juce::String& id)
    {
        const auto choices = getChoices (id);
        // Unknown identifiers land here too, as their list of choices is empty.
        if (choices.isEmpty())
            return { 0.0f, 1.0f, 0.001f, 1.0f };

        // The framework's choice parameter: linear over 0..N-1, snapped to the nearest index.
        juce::NormalisableRange<float> r { 0.0f, (float) choices.size() - 1.0f,
                                           [] (float, float end, float v) { return juce::jlimit (0.0f, end, v * end); },
                                           [] (float, float end, float v) { return juce::jlimit (0.0f, 1.0f, v / end); },
                                           [] (float start, float end, float v) { return (float) juce::roundToInt (juce::jlimit (start, end, v)); } };
        // The constructor that takes functions leaves the interval at 0; snapping goes through the
        // function above, so this only tells the step to code that reads it.
        r.interval = 1.0f;
        return r;
    }

    float getDefault (const juce::String&) { return 0.0f; }

    // Builds the range, and with it the choice texts, on every call; a LegalRanges object does
    // that once, when constructed.
    float toLegalValue (const juce::String& id, float value)
    {
        return toLegalValue (getRange (id), getDefault (id), value);
    }

    float toLegalValue (const juce::NormalisableRange<float>& legal, float defaultValue, float value) noexcept
    {
        // Comes before the limits: jlimit would pass a NaN through and turn an infinity into an
        // end of the range.
        if (! std::isfinite (value))
            return defaultValue;

        // For the amount, 0.1234 becomes 0.123 and 1.4 becomes 1; for a choice, 1.7 becomes index
        // 2, as it is rounded and not truncated.
        return legal.snapToLegalValue (juce::jlimit (legal.start, legal.end, value));
    }

    LegalRanges::LegalRanges()
    {
        for (size_t i = 0; i < numParameters; ++i)
        {
            ranges[i] = getRange (kStateParameterIds[i]);
            defaults[i] = getDefault (kStateParameterIds[i]);
        }
    }

    PlainValues LegalRanges::toLegalValues (const PlainValues& values) const noexcept
    {
        PlainValues legal {};
        for (size_t i = 0; i < numParameters; ++i)
            legal[i] = toLegalValue (ranges[i], defaults[i], values[i]);
        return legal;
    }

    juce::String amountToText (float value, int /*maximumLength*/)
    {
        // Testing the product also catches a finite value that overflows when multiplied.
        const float percent = value * 100.0f;
        if (! std::isfinite (percent))
            return "0%";

        return juce::String ((long long) roundHalfToEven (percent)) + "%";
    }

    PresetSuggestions getPresetSuggestions (int presetIndex)
    {
        const auto& record = FactoryPresets::getPreset (presetIndex);
        // A mode above 0 becomes 1 and any other 0; field and range are held to the last index of
        // their texts, so a field of 7 gives 2.
        return { record.mode > 0 ? 1 : 0, juce::jlimit (0, getFieldNames().size() - 1, record.field),
                 juce::jlimit (0, getRangeNames().size() - 1, record.range) };
    }
}
