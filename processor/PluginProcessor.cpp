#include "PluginProcessor.h"

#include <cmath>

//==============================================================================
VexoAudioProcessor::VexoAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      state (*this, nullptr, "PARAMETERS", VexoParameters::createParameterLayout())
{
    for (size_t i = 0; i < handles.size(); ++i)
        handles[i] = state.getRawParameterValue (VexoParameters::kStateParameterIds[i]);
    lastBlockParameters = readParameters();
}

VexoAudioProcessor::~VexoAudioProcessor() = default;

const juce::String VexoAudioProcessor::getName() const { return JucePlugin_Name; }

void VexoAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    juce::ignoreUnused (maximumExpectedSamplesPerBlock);
    const int channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()) >= 2 ? 2 : 1;
    core.prepare (sampleRate, channels);
}

void VexoAudioProcessor::releaseResources() { core.requestReset(); }

void VexoAudioProcessor::reset() { core.requestReset(); }

EngineParameters VexoAudioProcessor::readParameters() const noexcept
{
    // A missing handle reads as 0, like a non-finite value.
    VexoParameters::PlainValues values {};
    for (size_t i = 0; i < handles.size(); ++i)
        values[i] = handles[i] != nullptr ? handles[i]->load (std::memory_order_relaxed) : 0.0f;

    return EngineParameters::fromPlainValues (values);
}

EngineParameters VexoAudioProcessor::readBlockParameters() noexcept
{
    // A state restore writes the five values one after the other. It brackets them with two
    // steps of the sequence, so a read that starts on an odd sequence or ends on a different one
    // may have seen a mix: the block then keeps the previous block's values. No lock, no retry;
    // the next block reads again.
    const auto before = restoreSequence.load (std::memory_order_acquire);
    if ((before & 1) != 0)
        return lastBlockParameters;

    const auto p = readParameters();
    std::atomic_thread_fence (std::memory_order_acquire);
    if (restoreSequence.load (std::memory_order_relaxed) != before)
        return lastBlockParameters;

    // The first block on a restored state starts from a cleared engine, even when the restore's
    // reset request was taken by a block that still ran on the old values.
    if (before != lastRestoreSequence)
    {
        lastRestoreSequence = before;
        core.resetNow();
    }

    lastBlockParameters = p;
    return p;
}

void VexoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processFramed (buffer, true); }

void VexoAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processFramed (buffer, false); }

void VexoAudioProcessor::processFramed (juce::AudioBuffer<float>& buffer, bool effectOn) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    if (! buffer.hasBeenCleared())
        for (int ch = numInputs; ch < juce::jmin (numOutputs, buffer.getNumChannels()); ++ch)
            buffer.clear (ch, 0, numSamples);

    if (numInputs == 1 && numOutputs == 2 && buffer.getNumChannels() >= 2 && numSamples > 0)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    const auto p = readBlockParameters();
    core.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples, p, effectOn);
}

double VexoAudioProcessor::getTailLengthSeconds() const { return 1.4; }
bool VexoAudioProcessor::acceptsMidi() const { return false; }
bool VexoAudioProcessor::producesMidi() const { return false; }
bool VexoAudioProcessor::isMidiEffect() const { return false; }

// The processor alone has no window: the plug-in the formats create (VexoPlugin, on the editor's
// side) adds it.
juce::AudioProcessorEditor* VexoAudioProcessor::createEditor() { return nullptr; }
bool VexoAudioProcessor::hasEditor() const { return false; }
int VexoAudioProcessor::getNumPrograms() { return 1; }
int VexoAudioProcessor::getCurrentProgram() { return 0; }
void VexoAudioProcessor::setCurrentProgram (int) {}
const juce::String VexoAudioProcessor::getProgramName (int) { return {}; }
void VexoAudioProcessor::changeProgramName (int, const juce::String&) {}

bool VexoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out || (in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::stereo());
}
