// Drives a processor with fuzz-chosen sample rate, layout, block sizes, parameter changes
// between blocks and samples (NaN, infinities, denormals, huge values). Checks: no crash,
// output finite and within the ceiling in every block whose amount is above 0.0005, and a
// settled amount 0 passing the block through bit for bit.

#include "processor/PluginProcessor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

namespace
{
    constexpr float ceiling = 0.96605086f;
    constexpr int maximumBlock = 8192;

    float pickSample (FuzzedDataProvider& data)
    {
        switch (data.ConsumeIntegralInRange (0, 9))
        {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: return data.ConsumeBool() ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            case 2: return data.ConsumeBool() ? 1e30f : -1e30f;
            case 3: return data.ConsumeBool() ? 1e-40f : -1e-42f;
            case 4: return data.ConsumeFloatingPoint<float>();
            default: return data.ConsumeFloatingPointInRange (-1.5f, 1.5f);
        }
    }

    juce::AudioProcessor::BusesLayout pickLayout (FuzzedDataProvider& data)
    {
        const int choice = data.ConsumeIntegralInRange (0, 2);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (choice == 1 ? 2 : 1));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (choice == 0 ? 1 : 2));
        return layout;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never shut down: libFuzzer exits from inside its driver, after static destructors may run.
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data (bytes, size);

    VexoAudioProcessor p;
    if (! p.setBusesLayout (pickLayout (data)))
        __builtin_trap();

    const double rate = data.ConsumeFloatingPointInRange (1.0, 384000.0);
    p.prepareToPlay (rate, data.ConsumeIntegralInRange (0, maximumBlock));
    auto& state = p.getValueTreeState();
    const int channels = p.getTotalNumOutputChannels();
    juce::MidiBuffer midi;
    bool wasSettled = true;

    for (int block = 0; block < 64 && data.remaining_bytes() > 0; ++block)
    {
        // Parameter changes between blocks, sometimes with values no host should send.
        const int changes = data.ConsumeIntegralInRange (0, 3);
        for (int c = 0; c < changes; ++c)
        {
            const char* ids[] = { "amount", "mode", "preset", "field", "range" };
            auto* raw = state.getRawParameterValue (ids[data.ConsumeIntegralInRange (0, 4)]);
            raw->store (data.ConsumeBool() ? data.ConsumeFloatingPointInRange (0.0f, 8.0f) : pickSample (data));
        }
        if (data.ConsumeIntegralInRange (0, 15) == 0)
            p.reset();

        const int n = data.ConsumeIntegralInRange (0, maximumBlock);
        juce::AudioBuffer<float> buffer (channels, n);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, data.remaining_bytes() > 0 ? pickSample (data) : 0.0f);

        const auto input = buffer;
        const float amount = p.readParameters().amount;
        const bool resetPending = p.isResetPending();
        p.processBlock (buffer, midi);

        const bool settled = p.getEngine().isSettled();
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* out = buffer.getReadPointer (ch);
            if (amount > 0.0005f)
            {
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (out[i]) || std::abs (out[i]) > ceiling)
                        __builtin_trap();
            }
            else if (wasSettled && settled && ! resetPending && ch < p.getTotalNumInputChannels())
            {
                // A settled engine with the amount at 0 leaves the block exactly as it came.
                if (n > 0 && std::memcmp (out, input.getReadPointer (ch), sizeof (float) * (size_t) n) != 0)
                    __builtin_trap();
            }
        }
        wasSettled = settled;
    }

    return 0;
}
