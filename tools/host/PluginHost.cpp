/*
 * Finds a plug-in through the JUCE format of its kind, creates an instance and runs audio through
 * it in blocks. Both public loaders pick their format by name and share load(), which reports
 * failure as a null pointer with an error text. The remaining functions are stateless and work on
 * the processor they are given. Call prepare() and check its result before process(), which takes
 * its channel counts from the layout settled there.
 */
#include "PluginHost.h"

namespace
{
    // These only serve to create the instance; prepare() passes on the caller's own rate and block
    // size.
    constexpr double defaultSampleRate = 48000.0;
    constexpr int defaultBlockSize = 512;
}

PluginHost::PluginHost()
{
    // The manager takes ownership of the formats. A format not added here is not found by the
    // loaders, which then return their "not available" error.
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (juce::AudioPluginFormat& format,
                                                             const juce::String& fileOrIdentifier,
                                                             juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrIdentifier);

    // This separates "nothing there" from a plug-in that was found but could not be created, whose
    // reason comes from createPluginInstance. When several types are found, the first is used.
    if (found.isEmpty())
    {
        error = "no " + format.getName() + " plug-in found at " + fileOrIdentifier;
        return {};
    }

    return formats.createPluginInstance (*found.getFirst(), defaultSampleRate, defaultBlockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::loadVst3 (const juce::File& bundle, juce::String& error)
{
    for (auto* format : formats.getFormats())
        if (format->getName() == juce::VST3PluginFormat::getFormatName())
            return load (*format, bundle.getFullPathName(), error);

    error = "VST3 hosting is not available";
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::loadLv2 (const juce::String& uri,
                                                                const juce::FileSearchPath& folders,
                                                                juce::String& error)
{
    for (auto* format : formats.getFormats())
    {
        if (format->getName() == juce::LV2PluginFormat::getFormatName())
        {
            // The list this returns is not needed. The search has to run before load() so that the
            // format can resolve a URI whose bundle lies in one of these folders.
            if (folders.getNumPaths() > 0)
                format->searchPathsForPlugins (folders, true, false);
            return load (*format, uri, error);
        }
    }

    error = "LV2 hosting is not available";
    return {};
}

juce::AudioProcessorParameter* PluginHost::findParameter (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

bool PluginHost::setPlainValue (juce::AudioProcessor& plugin, const juce::String& name, float plainValue)
{
    auto* p = findParameter (plugin, name);
    if (p == nullptr)
        return false;

    // Choices are spread evenly over 0..1; the amount's plain value is its normalised value.
    const int steps = p->getNumSteps();
    const bool isChoice = p->isDiscrete() && steps > 1 && steps < 100;
    // With 5 choices, index 2 becomes 2 / 4 = 0.5, while an amount of 0.25 passes through as it
    // is. Index 7 would give 1.75, which the limit below turns into 1, the last choice.
    const float normalised = isChoice ? plainValue / (float) (steps - 1) : plainValue;

    p->beginChangeGesture();
    p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    p->endChangeGesture();
    return true;
}

bool PluginHost::prepare (juce::AudioProcessor& plugin, int numInputs, int numOutputs, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));

    // The layout may only change while the plug-in is not prepared, so resources are released
    // first and prepareToPlay comes last.
    plugin.releaseResources();
    if (! plugin.setBusesLayout (layout))
        return false;

    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    return true;
}

void PluginHost::process (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer, int blockSize,
                          const std::function<void (int startSample)>& beforeBlock)
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // The last block may be shorter: 1200 samples in blocks of 512 give 512, 512 and 176. The
        // final argument reuses the memory already allocated.
        block.setSize (channels, n, false, false, true);
        // Clearing keeps the previous block's output out of channels that get no input below.
        block.clear();

        for (int ch = 0; ch < juce::jmin (channels, buffer.getNumChannels()); ++ch)
            if (ch < plugin.getTotalNumInputChannels())
                block.copyFrom (ch, 0, buffer, ch, start, n);

        if (beforeBlock)
            beforeBlock (start);
        plugin.processBlock (block, midi);

        for (int ch = 0; ch < juce::jmin (channels, buffer.getNumChannels()); ++ch)
            buffer.copyFrom (ch, start, block, ch, 0, n);
    }
}
