// Cost per block while a tail decays into silence: with the processor's flush-to-zero guard
// the time per block must not rise once the states decay; the engine run without the guard
// shows what the guard protects against. Reported side by side in one run.

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;

    /** Processor at amount 1: a burst, then `silentBlocks` blocks of silence before timing. */
    void processorTail (benchmark::State& state)
    {
        VexoAudioProcessor p;
        p.prepareToPlay (sampleRate, blockSize);
        p.getValueTreeState().getParameter ("amount")->setValueNotifyingHost (1.0f);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 20 + state.range (0); ++block)
        {
            buffer.clear();
            if (block < 20)
                buffer.setSample (0, 0, 0.9f);
            p.processBlock (buffer, midi);
        }

        for (auto _ : state)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    /** The engine alone, without the guard: decaying states reach subnormal values. */
    void engineTailWithoutGuard (benchmark::State& state)
    {
        VexoEngine engine;
        engine.prepare (sampleRate, blockSize, 2);
        std::vector<float> left (blockSize), right (blockSize);

        for (int block = 0; block < 20 + state.range (0); ++block)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            if (block < 20)
                left[0] = 0.9f;
            engine.setParameters (1.0f, FactoryPresets::hardMode, 0, 0, 0);
            engine.process (left.data(), right.data(), blockSize);
        }

        for (auto _ : state)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            engine.setParameters (1.0f, FactoryPresets::hardMode, 0, 0, 0);
            engine.process (left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize (left.data());
        }
        state.SetItemsProcessed (state.iterations() * blockSize);
    }
}

// 0 blocks of silence: the tail is loud; 4000 blocks (about 43 s): everything has decayed.
BENCHMARK (processorTail)->Arg (0)->Arg (4000);
BENCHMARK (engineTailWithoutGuard)->Arg (0)->Arg (4000);
