// What strict plug-in validators check, run against the built bundles through JUCE's hosting:
// byte-identical state round trips, parameters set from many threads while processing, random
// parameter changes at every block size, prepare/release cycles, latency and tail.

#include "tests/support/BuiltBundles.h"
#include "tools/host/PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    constexpr float ceiling = 0.96605086f;

    void processOneBlock (juce::AudioPluginInstance& plugin, int n = 64)
    {
        juce::AudioBuffer<float> block (2, n);
        block.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (block, midi);
    }

    /** Fills with noise plus occasional non-finite and huge samples, as a broken upstream might. */
    void fillHostile (juce::AudioBuffer<float>& b, juce::Random& r)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                float v = (r.nextFloat() * 2.0f - 1.0f) * 1.5f;
                switch (r.nextInt (200))
                {
                    case 0: v = std::numeric_limits<float>::quiet_NaN(); break;
                    case 1: v = std::numeric_limits<float>::infinity(); break;
                    case 2: v = -1e30f; break;
                    case 3: v = 1e-40f; break;
                    default: break;
                }
                b.setSample (ch, i, v);
            }
    }

    /** Every sample finite, and within the ceiling when the block ran with the amount up. */
    ::testing::AssertionResult isSane (const juce::AudioBuffer<float>& b, bool limited)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                const float v = b.getSample (ch, i);
                if (! std::isfinite (v) || (limited && std::abs (v) > ceiling))
                    return ::testing::AssertionFailure() << "sample " << v << " at ch " << ch << " index " << i;
            }
        return ::testing::AssertionSuccess();
    }

    class HostValidation : public testing::TestWithParam<Format>
    {};
}

TEST_P (HostValidation, StateRoundTripIsByteIdentical)
{
    auto first = loadBuilt (GetParam());
    auto second = loadBuilt (GetParam());
    ASSERT_TRUE (first != nullptr && second != nullptr);
    PluginHost::prepare (*first, 2, 2, 44100.0, 128);
    PluginHost::prepare (*second, 2, 2, 44100.0, 128);

    PluginHost::setPlainValue (*first, "Amount", 0.731f);
    PluginHost::setPlainValue (*first, "Preset", 2.0f);
    PluginHost::setPlainValue (*first, "Range", 1.0f);
    processOneBlock (*first);

    juce::MemoryBlock saved, resaved;
    first->getStateInformation (saved);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    processOneBlock (*second);
    second->getStateInformation (resaved);

    EXPECT_EQ (saved, resaved);
}

TEST_P (HostValidation, RandomParameterChangesAtEveryBlockSize)
{
    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, 48000.0, 4096));
    juce::Random r (42);
    juce::MidiBuffer midi;

    for (int n : { 1, 2, 31, 32, 33, 64, 100, 511, 512, 1024, 4096 })
    {
        for (int repeat = 0; repeat < 8; ++repeat)
        {
            const float amount = r.nextInt (4) == 0 ? 0.0f : r.nextFloat();
            PluginHost::setPlainValue (*plugin, "Amount", amount);
            PluginHost::setPlainValue (*plugin, "Mode", (float) r.nextInt (2));
            PluginHost::setPlainValue (*plugin, "Preset", (float) r.nextInt (8));
            PluginHost::setPlainValue (*plugin, "Field", (float) r.nextInt (3));
            PluginHost::setPlainValue (*plugin, "Range", (float) r.nextInt (4));

            juce::AudioBuffer<float> block (2, n);
            fillHostile (block, r);
            plugin->processBlock (block, midi);
            // The amount reaches the plug-in with this block in both formats, so the ceiling holds.
            ASSERT_TRUE (isSane (block, amount > 0.0005f)) << nameOf (GetParam()) << " block " << n << " amount " << amount;
        }
    }
}

TEST_P (HostValidation, ParametersSetFromManyThreadsWhileProcessing)
{
    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, 48000.0, 256));
    std::atomic<bool> running { true };
    std::vector<std::thread> writers;

    for (int t = 0; t < 4; ++t)
        writers.emplace_back ([&, t] {
            juce::Random r (t);
            auto* param = plugin->getParameters()[t % 5];
            while (running.load())
            {
                param->setValue (r.nextFloat());
                std::this_thread::yield();
            }
        });

    // Finite input: at amount 0 a settled plug-in passes the host's samples untouched, so
    // only what the plug-in makes itself is checked here.
    juce::Random r (9);
    juce::MidiBuffer midi;
    bool sane = true;
    for (int block = 0; block < 400 && sane; ++block)
    {
        juce::AudioBuffer<float> b (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                b.setSample (ch, i, (r.nextFloat() * 2.0f - 1.0f) * 1.5f);
        plugin->processBlock (b, midi);
        sane = isSane (b, false);
        EXPECT_TRUE (sane) << "block " << block;
    }

    running = false;
    for (auto& w : writers)
        w.join();
}

TEST_P (HostValidation, PrepareReleaseCyclesKeepPassthroughExact)
{
    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    juce::Random r (3);
    juce::MidiBuffer midi;

    for (int cycle = 0; cycle < 12; ++cycle)
    {
        const double rates[] = { 44100.0, 48000.0, 96000.0, 22050.0 };
        const int sizes[] = { 64, 512, 1024, 33 };
        ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, rates[cycle % 4], sizes[cycle % 4]));

        // Build up, then let it go back to amount 0 and check the passthrough.
        PluginHost::setPlainValue (*plugin, "Amount", cycle % 2 == 0 ? 0.9f : 0.0f);
        for (int i = 0; i < 4; ++i)
        {
            juce::AudioBuffer<float> b (2, sizes[cycle % 4]);
            fillHostile (b, r);
            plugin->processBlock (b, midi);
        }

        // The amount reaches the engine with a block; a new prepare then starts it settled.
        PluginHost::setPlainValue (*plugin, "Amount", 0.0f);
        processOneBlock (*plugin, sizes[cycle % 4]);
        plugin->releaseResources();
        ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, rates[cycle % 4], sizes[cycle % 4]));

        juce::AudioBuffer<float> b (2, sizes[cycle % 4]);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, r.nextFloat() - 0.5f);
        const auto original = b;
        plugin->processBlock (b, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                ASSERT_EQ (b.getSample (ch, i), original.getSample (ch, i)) << "cycle " << cycle;
    }
}

TEST_P (HostValidation, ReportsNoLatencyAndItsTail)
{
    auto plugin = loadBuilt (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 2, 48000.0, 256));
    processOneBlock (*plugin);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    // LV2 has no way to report a tail; VST3 reports it in samples.
    if (GetParam() == Format::vst3)
    {
        EXPECT_NEAR (plugin->getTailLengthSeconds(), 1.4, 1.0 / 48000.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostValidation, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return std::string (nameOf (testInfo.param)); });
