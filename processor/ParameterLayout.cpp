/*
 * Builds the framework's parameter objects from the shared table and writes plain values into the
 * finished tree. The layout is handed to the tree's constructor; afterwards the setters find
 * parameters there by the same identifiers. Preset suggestions pass through the single-value
 * setter, so both paths share its conversion and gesture bracketing.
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
            // The framework takes normalised values here: on a five-way choice (range 0..4), index
            // 2 goes out as 0.5.
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
            p->endChangeGesture();
        }
    }

    void applyPresetSuggestions (juce::AudioProcessorValueTreeState& state, int presetIndex)
    {
        // Taken as a copy before the first write, so listeners reacting to one write cannot alter
        // the values still to come. The preset parameter itself is not written here.
        const auto suggested = getPresetSuggestions (presetIndex);
        setPlainValue (state, mode, (float) suggested.mode);
        setPlainValue (state, field, (float) suggested.field);
        setPlainValue (state, range, (float) suggested.range);
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        // One per row of the table, in its order: the amount as a percentage, the rest choices.
        for (const char* id : kStateParameterIds)
        {
            const juce::ParameterID parameterId { id, versionHint };
            // An empty list is what selects the float branch below, not the identifier itself; a
            // row with choice texts becomes a choice parameter.
            const auto choices = getChoices (id);
            if (choices.isEmpty())
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    parameterId, getName (id), getRange (id), getDefault (id),
                    juce::AudioParameterFloatAttributes()
                        .withLabel ("%")
                        .withStringFromValueFunction (amountToText)
                        .withAutomatable (isAutomatable (id))
                        .withMeta (isMeta (id))));
            else
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    parameterId, getName (id), choices, (int) getDefault (id),
                    juce::AudioParameterChoiceAttributes().withAutomatable (isAutomatable (id)).withMeta (isMeta (id))));
        }

        return layout;
    }
}
