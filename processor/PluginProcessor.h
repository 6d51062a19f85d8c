#pragma once

#include "EngineParameters.h"
#include "ParameterLayout.h"
#include "StateBlob.h"
#include "processor/BlockCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <mutex>

/** The processor: frames every block around the engine and owns the parameters and the state.
    It has no editor of its own; VexoPlugin is the processor with its editor. */
class VexoAudioProcessor : public juce::AudioProcessor
{
public:
    VexoAudioProcessor();
    ~VexoAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    /** The host's bypass (the format wrapper's own switch, whose id and saved state hosts keep):
        the block fades to the dry input over the bypass fade, as the LV2 plug-in's enabled port
        does, and passes it untouched once the fade is over. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return state; }

    /** Incremented by every adopted state restore; the editor polls it. */
    uint64_t getStateRestoredCount() const noexcept { return stateRestoredCount.load(); }

    /** True while a reset is waiting for the next block (for tests and tools). */
    bool isResetPending() const noexcept { return core.isResetPending(); }

    /** Reads the five raw values with the processor's sanitising rules. Lock-free. */
    EngineParameters readParameters() const noexcept;

    const VexoEngine& getEngine() const noexcept { return core.getEngine(); }

    /** The values the last processed block handed to the engine. Audio thread only (tests). */
    const EngineParameters& getLastBlockParameters() const noexcept { return lastBlockParameters; }

    /** Blobs larger than this are ignored whole. */
    static constexpr int maximumStateSize = StateBlob::maximumSize;

private:
    juce::AudioProcessorValueTreeState state;
    std::atomic<uint64_t> stateRestoredCount { 0 };
    BlockCore core;

    /** The parameters' raw values, by position. */
    std::array<std::atomic<float>*, VexoParameters::numParameters> handles {};

    /** Odd while a state restore writes the parameters; each adopted restore adds 2. */
    std::atomic<uint64_t> restoreSequence { 0 };
    /** Keeps concurrent restores from interleaving their sequence steps (never the audio thread). */
    std::mutex restoreLock;

    // Audio thread only.
    EngineParameters lastBlockParameters;
    uint64_t lastRestoreSequence = 0;

    EngineParameters readBlockParameters() noexcept;
    void processFramed (juce::AudioBuffer<float>& buffer, bool effectOn) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexoAudioProcessor)
};
