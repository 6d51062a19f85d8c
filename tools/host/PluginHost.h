#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads built or installed plug-in bundles through JUCE's own plug-in hosting, as a host would.
    Must be used on the message thread (a ScopedJuceInitialiser_GUI is enough in a tool). */
class PluginHost
{
public:
    PluginHost();

    /** A VST3 bundle (the .vst3 folder). */
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, juce::String& error);

    /** An LV2 plug-in by URI, searching the given folders (the bundle's parent) and the default ones. */
    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri, const juce::FileSearchPath& folders, juce::String& error);

    /** The plug-in's parameter with this name ("Amount", "Mode"...), or null. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name);

    /** Sets a parameter by its plain value (amount 0..1, a choice index). */
    static bool setPlainValue (juce::AudioProcessor& plugin, const juce::String& name, float plainValue);

    /** Prepares the plug-in for the layout and processes the input block by block in place,
        at the given amount; returns false when the layout is refused. */
    static bool prepare (juce::AudioProcessor& plugin, int numInputs, int numOutputs, double sampleRate, int blockSize);

    /** Processes the buffer in place in blocks of blockSize; beforeBlock, when given, is called
        with each block's first sample just before the block is processed (to set parameters). */
    static void process (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer, int blockSize,
                         const std::function<void (int startSample)>& beforeBlock = {});

private:
    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier, juce::String& error);

    juce::AudioPluginFormatManager formats;
};
