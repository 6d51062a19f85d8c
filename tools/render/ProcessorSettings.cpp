/*
 * Turns render options into processor parameters and reads the result back as an amount, a state
 * blob or a line of text. Settings are layered in apply(): a state file first, then a preset with
 * its suggestions, then single values, so each later layer overrides the earlier ones. The reading
 * functions query the processor, not the options, so they report what is in force after apply().
 */
#include "ProcessorSettings.h"

#include "engine/FactoryPresets.h"
#include "PendingFile.h"
#include "processor/PluginProcessor.h"
#include "ProductInfo.h"

namespace
{
    void setPlainValue (VexoAudioProcessor& processor, const char* id, float plainValue)
    {
        VexoParameters::setPlainValue (processor.getValueTreeState(), id, plainValue);
    }

    juce::String loadState (VexoAudioProcessor& processor, const juce::String& path)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        juce::MemoryBlock blob;
        if (! file.existsAsFile() || ! file.loadFileAsData (blob))
            return "cannot read state " + path + ": no such file";

        // The processor ignores a blob it cannot use whole; its restore counter tells us.
        const auto before = processor.getStateRestoredCount();
        // The size is checked before the cast to int. A larger blob is never passed on, so the
        // counter stays put and the error below is returned.
        if (blob.getSize() <= (size_t) VexoAudioProcessor::maximumStateSize)
            processor.setStateInformation (blob.getData(), (int) blob.getSize());

        if (processor.getStateRestoredCount() == before)
            return "cannot use state " + path + ": not a " + ProductInfo::productName + " state blob";
        return {};
    }
}

juce::String ProcessorSettings::apply (VexoAudioProcessor& processor, const RenderOptions& options)
{
    // A state that fails to load returns here, before any other option is applied.
    if (options.stateIn.isNotEmpty())
        if (auto error = loadState (processor, options.stateIn); error.isNotEmpty())
            return error;

    // Choosing a preset brings its suggested mode, field and range, as stepping to it in the
    // editor does; a mode, field or range given as well wins over the suggestion.
    if (options.preset >= 0)
    {
        setPlainValue (processor, VexoParameters::preset, (float) options.preset);
        VexoParameters::applyPresetSuggestions (processor.getValueTreeState(), options.preset);
    }

    // Negative means not given, while 0 is a real choice: preset 2 with mode 0 ends in mode 0,
    // whatever the preset suggested.
    if (options.mode >= 0)
        setPlainValue (processor, VexoParameters::mode, (float) options.mode);
    if (options.field >= 0)
        setPlainValue (processor, VexoParameters::field, (float) options.field);
    if (options.range >= 0)
        setPlainValue (processor, VexoParameters::range, (float) options.range);
    // With any other amount source, the amount parameter is left untouched here.
    if (options.amountSource == RenderOptions::AmountSource::constant)
        setPlainValue (processor, VexoParameters::amount, options.amount);

    return {};
}

float ProcessorSettings::getAmount (VexoAudioProcessor& processor)
{
    return processor.readParameters().amount;
}

void ProcessorSettings::writeState (VexoAudioProcessor& processor, PendingFile& file)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    // Writes nothing if the stream is null, as after takeStream(). Renaming into place is left to
    // the caller's commit().
    if (auto* stream = file.getStream())
        stream->write (blob.getData(), blob.getSize());
}

juce::String ProcessorSettings::describe (VexoAudioProcessor& processor, const juce::String& sourceName, int blockSize)
{
    const auto p = processor.readParameters();
    return "preset " + juce::String (FactoryPresets::getPreset (p.preset).name)
           + " | mode " + FactoryPresets::getModeName (p.mode)
           + " | field " + VexoParameters::getFieldNames()[p.field]
           + " | range " + VexoParameters::getRangeNames()[p.range]
           + " | block " + juce::String (blockSize) + " | " + sourceName;
}
