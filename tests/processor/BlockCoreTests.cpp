// The block every format runs: the ceiling at the drop, the fade of a bypass, and the
// bit-exact passthrough once the engine has settled.

#include "processor/BlockCore.h"
#include "tests/support/DropSignals.h"

#include "engine/FactoryPresets.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace DropSignals;

namespace
{
    EngineParameters valuesFor (float amount, int preset, bool soft = false, int field = 0, int range = 0)
    {
        return { amount, soft ? FactoryPresets::softMode : FactoryPresets::hardMode, preset, field, range };
    }

    /** The input through a prepared core in blocks, the amount of each block read at its start. */
    template <typename Amount, typename EffectOn>
    Stereo run (BlockCore& core, const Stereo& in, int block, int preset, Amount&& amountAt, EffectOn&& effectOnAt)
    {
        Stereo out = in;
        for (size_t start = 0; start < out.size(); start += (size_t) block)
        {
            const int n = (int) std::min ((size_t) block, out.size() - start);
            float* channels[] = { out.left.data() + start, out.right.data() + start };
            const FactoryPreset& p = FactoryPresets::getPreset (preset);
            core.process (channels, 2, n, valuesFor (amountAt (start), preset, false, p.field, p.range), effectOnAt (start));
        }
        return out;
    }

    struct DropCase
    {
        Signal signal;
        float peakDb;
        double fallSeconds;
        int block;
    };

    std::string describe (const DropCase& c, int preset)
    {
        return std::string (FactoryPresets::getPreset (preset).name) + (c.signal == Signal::noise ? " noise " : " sine ")
               + std::to_string ((int) c.peakDb) + " dBFS, fall " + std::to_string ((int) (c.fallSeconds * 1000)) + " ms, blocks of "
               + std::to_string (c.block);
    }
}

TEST (BlockCore, TheDropNeverLeavesASampleOfTheEffectOverTheCeiling)
{
    // A quarter second of build-up at full amount, the drop, and 0.6 s after it: by then the
    // fade-out has ended and the output is the input, even where the input itself is over the
    // ceiling.
    const double buildUp = 0.25, after = 0.6;
    const size_t dropAt = (size_t) (buildUp * rate);
    const size_t fadedBy = dropAt + (size_t) (0.5 * rate);

    std::vector<DropCase> cases;
    for (const Signal signal : { Signal::noise, Signal::lowSine })
        for (const float peakDb : { -18.0f, -6.0f, 0.0f })
            for (const double fall : { 0.0, 0.050 })
                for (const int block : { 1, 64, 4096 })
                    cases.push_back ({ signal, peakDb, fall, block });

    for (const auto& c : cases)
    {
        const Stereo in = input (c.signal, c.peakDb, buildUp + after);
        for (int preset = 0; preset < FactoryPresets::numPresets; ++preset)
        {
            BlockCore core;
            core.prepare (rate, 2);
            const Stereo out = run (
                core, in, c.block, preset, [&] (size_t s) { return amountAt (s, dropAt, c.fallSeconds); },
                [] (size_t) { return true; });
            const std::string fault = ceilingFault (in, out, fadedBy);
            ASSERT_TRUE (fault.empty()) << describe (c, preset) << ": " << fault;
        }
    }
}

TEST (BlockCore, OnceSettledAfterTheDropTheInputPassesBitForBit)
{
    for (const int block : { 1, 64, 4096 })
    {
        SCOPED_TRACE (block);
        BlockCore core;
        core.prepare (rate, 2);
        const Stereo in = input (Signal::noise, 0.0f, 0.25);
        const size_t dropAt = in.size() / 2;
        run (
            core, in, block, 4, [&] (size_t s) { return amountAt (s, dropAt, 0.0); }, [] (size_t) { return true; });

        // The activity decays over some seventeen seconds; the engine then skips every block.
        for (int i = 0; i < 100 && ! core.getEngine().isSettled(); ++i)
            run (
                core, in, block, 4, [] (size_t) { return 0.0f; }, [] (size_t) { return true; });
        ASSERT_TRUE (core.getEngine().isSettled());

        const Stereo out = run (
            core, in, block, 4, [] (size_t) { return 0.0f; }, [] (size_t) { return true; });
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_TRUE (sameBits (out.left[i], in.left[i]) && sameBits (out.right[i], in.right[i])) << i;
    }
}

TEST (BlockCore, ABypassFadeKeepsEverySampleOfTheEffectUnderTheCeiling)
{
    // The effect switched off and on every four blocks at full amount, loud presets, blocks
    // that end part-way through a fade: the mix of the effect and the dry input is limited as
    // the effect is, and ends exactly on the one or the other.
    struct Case
    {
        int preset, block;
        float peakDb;
    };
    const Case cases[] = { { 5, 700, -6.02f }, { 5, 700, 0.0f }, { 0, 700, -6.02f }, { 4, 480, 0.0f }, { 5, 64, -6.02f }, { 5, 1, -6.02f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << FactoryPresets::getPreset (c.preset).name << ", blocks of " << c.block << ", "
                                         << c.peakDb << " dBFS");
        const Stereo in = input (Signal::noise, c.peakDb, 1.5);
        BlockCore core;
        core.prepare (rate, 2);
        // Hard, Full, range Mid.
        Stereo out = in;
        for (size_t start = 0, b = 0; start < out.size(); start += (size_t) c.block, ++b)
        {
            const int n = (int) std::min ((size_t) c.block, out.size() - start);
            float* channels[] = { out.left.data() + start, out.right.data() + start };
            core.process (channels, 2, n, valuesFor (1.0f, c.preset, false, 0, 2), (b / 4) % 2 == 0);
        }

        for (size_t i = 0; i < out.size(); ++i)
            for (const auto& [o, x] : { std::pair { out.left[i], in.left[i] }, std::pair { out.right[i], in.right[i] } })
                ASSERT_TRUE (std::abs (o) <= ceiling || sameBits (o, x)) << "sample " << i << ": " << o;
    }
}

TEST (BlockCore, BackFromABypassTheEffectStartsClearedAndEndsItsFadeExactlyOnTheEffect)
{
    // A quiet input and a mild preset, so the limiter never acts: switched off for long enough to pass the input
    // untouched, then on again, the output is first the input bit for bit, and once the fade
    // back is over, sample for sample what a core that was never bypassed gives after a reset
    // at the same moment.
    const Stereo in = input (Signal::noise, -40.0f, 1.0);
    const int block = 480;
    const size_t off = 9600, on = 24000, fadeDone = on + (size_t) (BlockCore::bypassFadeSeconds * rate) + 1;

    BlockCore bypassed, plain;
    bypassed.prepare (rate, 2);
    plain.prepare (rate, 2);
    Stereo a = in, b = in;
    for (size_t start = 0; start < in.size(); start += block)
    {
        float* channelsA[] = { a.left.data() + start, a.right.data() + start };
        float* channelsB[] = { b.left.data() + start, b.right.data() + start };
        if (start == on)
            plain.requestReset();
        bypassed.process (channelsA, 2, block, valuesFor (1.0f, 1), ! (start >= off && start < on));
        plain.process (channelsB, 2, block, valuesFor (1.0f, 1), true);
    }

    for (size_t i = off + (size_t) (BlockCore::bypassFadeSeconds * rate) + 1; i < on; ++i)
        ASSERT_TRUE (sameBits (a.left[i], in.left[i]) && sameBits (a.right[i], in.right[i])) << i;
    float peak = 0.0f;
    for (size_t i = 0; i < in.size(); ++i)
        peak = std::max ({ peak, std::abs (b.left[i]), std::abs (b.right[i]) });
    ASSERT_LT (peak, ceiling) << "the limiter must not act for this comparison";

    for (size_t i = fadeDone; i < in.size(); ++i)
        ASSERT_TRUE (sameBits (a.left[i], b.left[i]) && sameBits (a.right[i], b.right[i])) << i;
    EXPECT_FALSE (sameBits (a.left[fadeDone], in.left[fadeDone])) << "the effect is back";
}
