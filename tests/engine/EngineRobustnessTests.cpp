// Hostile input at every sample rate a host may report: the output stays finite, under the
// ceiling whenever the limiter runs, and the engine recovers without a reset.

#include "engine/SimdDispatch.h"
#include "engine/VexoEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    // Feeds engines with NaN, infinities, huge values and denormals from a repeatable generator,
    // and checks the output in two ways. Some tests look at the samples themselves, which must be
    // finite and under the ceiling. The others run two engines side by side on copies of one
    // input, differing in a single setting, and require identical bits after every block. All of
    // them follow the same order per block: setParameters, then process and limitOutput unless it
    // reported a settled engine. Engine state carries over from block to block, so a difference or
    // a bad value can also show up later than the input that caused it.
    struct Hostile
    {
        uint32_t state;

        uint32_t next() noexcept
        {
            // Unsigned overflow wraps, which is the generator's modulus of 2^32. The same seed
            // therefore gives the same input on every run.
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat quickly, and the lowest one simply
            // alternates. Dropping eight of them lets callers use single bits and small remainders
            // of the result.
            return state >> 8;
        }

        float sample() noexcept
        {
            const uint32_t r = next();
            // Covers -1 up to just under 1: 0 gives -1 and 65535 gives about 0.99997.
            const float plain = (float) (r & 0xffff) / 32768.0f - 1.0f;
            // Eight of the 23 remainders give special values, so about a third of the samples are
            // hostile and ordinary signal runs between them.
            switch (r % 23)
            {
                case 0: return std::numeric_limits<float>::quiet_NaN();
                case 1: return std::numeric_limits<float>::infinity();
                case 2: return -std::numeric_limits<float>::infinity();
                case 3: return 1.0e30f;
                case 4: return -1.0e30f;
                case 5: return 1.0e-40f * plain; // denormal
                case 6: return std::numeric_limits<float>::max();
                case 7: return 3.0f * plain;
                default: return plain;
            }
        }
    };

    bool allStateFinite (const VexoEngine& e)
    {
        bool finite = true;
        // The visitor has no early exit here, so the flag is combined with each value and one bad
        // value keeps it false.
        e.visitState ([&finite] (float v) { finite = finite && std::isfinite (v); });
        return finite;
    }
}

TEST (EngineRobustness, HostileInputAtEverySampleRateAndBlockSize)
{
    const double rates[] = { 1.0, 7.0, 100.0, 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 };
    // One generator serves all the combinations, both for choices and for samples. Adding a rate
    // or a block size therefore changes the input of the combinations after it.
    Hostile rng { 2024u };

    for (double rate : rates)
        for (int blockSize : { 1, 8192 })
            for (int preset = 0; preset < FactoryPresets::numPresets; ++preset)
            {
                const bool soft = (rng.next() & 1u) != 0;
                // The two initialisers run from left to right, so field takes its number before
                // range and the choices stay repeatable.
                const int field = (int) (rng.next() % 3u), range = (int) (rng.next() % 4u);
                SCOPED_TRACE (testing::Message() << "fs " << rate << " block " << blockSize << " preset " << preset
                                                 << " soft " << soft << " field " << field << " range " << range);
                VexoEngine e;
                e.prepare (rate, blockSize, 2);

                // Both sizes split into equal thirds: 3000 blocks of one sample, or three blocks
                // of 8192.
                const int total = blockSize == 1 ? 3000 : 3 * 8192;
                std::vector<float> l ((size_t) blockSize), r ((size_t) blockSize);
                for (int done = 0; done < total; done += blockSize)
                {
                    // The thirds run at full amount, at a random amount drawn per block, and at 0.
                    // With 8192 samples each third is one block, so the amount jumps between them.
                    const float amount = done < total / 3 ? 1.0f : (done < 2 * total / 3 ? (float) (rng.next() % 1000u) / 999.0f : 0.0f);
                    // The last third is clean, to give the states time to recover before
                    // allStateFinite looks at them.
                    const bool hostile = done < 2 * total / 3;
                    for (int i = 0; i < blockSize; ++i)
                    {
                        l[(size_t) i] = hostile ? rng.sample() : 0.5f * std::sin (0.05f * (float) (done + i));
                        r[(size_t) i] = hostile ? rng.sample() : 0.5f * std::cos (0.05f * (float) (done + i));
                    }

                    // A settled engine leaves the buffer as it is, so hostile samples would still
                    // be in it and the checks below would fail for no reason.
                    if (e.setParameters (amount, soft ? 1 : 0, preset, field, range))
                        continue;

                    float* channels[] = { l.data(), r.data() };
                    e.process (l.data(), r.data(), blockSize);
                    e.limitOutput (channels, 2, blockSize);

                    for (int i = 0; i < blockSize; ++i)
                    {
                        ASSERT_TRUE (std::isfinite (l[(size_t) i]) && std::isfinite (r[(size_t) i])) << "sample " << done + i;
                        // At or below this amount the ceiling is not promised, but the output must
                        // still be finite.
                        if (amount > 0.0005f)
                        {
                            // The bound is -0.3 dB as a linear gain: 10^(-0.3 / 20) is about
                            // 0.96605.
                            ASSERT_TRUE (std::abs (l[(size_t) i]) <= 0.96605086f && std::abs (r[(size_t) i]) <= 0.96605086f)
                                << "sample " << done + i << ": " << l[(size_t) i] << ", " << r[(size_t) i];
                        }
                    }
                }

                // After the garbage, clean input brings every state back to finite values, band
                // envelopes included (huge samples can overflow a band for a moment).
                EXPECT_TRUE (allStateFinite (e));
            }
}

TEST (EngineRobustness, MonoEngineWithHostileInput)
{
    Hostile rng { 77u };
    VexoEngine e;
    e.prepare (44100.0, 256, 1);
    std::vector<float> l (256);
    // Preset, field and range change with every block while the engine keeps its state. The
    // pattern repeats after 24 blocks, so each of its combinations comes up at least eight times.
    for (int block = 0; block < 200; ++block)
    {
        for (float& v : l)
            v = rng.sample();
        if (e.setParameters (1.0f, 0.0f, block % 8, block % 3, block % 4))
            continue;
        float* channels[] = { l.data() };
        // A mono engine gets a null right channel, and limitOutput below gets an array with one
        // pointer.
        e.process (l.data(), nullptr, 256);
        e.limitOutput (channels, 1, 256);
        for (float v : l)
            ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 0.96605086f) << block;
    }
}

TEST (EngineRobustness, UncheckedFirstPassMatchesTheCheckedOneBitForBit)
{
    // The first pass runs without the filters' and envelopes' finite checks and is taken back
    // when a state ends non-finite. Hostile input (overflowing filters at any place in a
    // sub-block, at the ends of blocks too) must give exactly what checking every sample gives,
    // and must really take passes back.
    struct Case
    {
        double rate;
        int block, preset, field, range;
        bool mono;
    };
    // The block lengths sit around the 32-sample control period: 31 and 33 just miss it, 7 and 1
    // are far shorter, and 256 and 4096 are whole multiples.
    const Case cases[] = { { 48000.0, 256, 4, 0, 2, false }, { 44100.0, 31, 0, 1, 0, false }, { 96000.0, 33, 7, 2, 3, false }, { 8000.0, 7, 6, 1, 1, true }, { 192000.0, 1, 5, 0, 3, false }, { 48000.0, 4096, 2, 2, 3, true } };

    int64_t retaken = 0;
    for (const auto& c : cases)
    {
        VexoEngine fast, checked;
        checked.setAlwaysChecked (true);
        for (auto* e : { &fast, &checked })
            e->prepare (c.rate, c.block, c.mono ? 1 : 2);

        Hostile hostile { 1234u + (uint32_t) c.block };
        std::vector<float> l ((size_t) c.block), r ((size_t) c.block);
        // Gives about 20000 samples whatever the length, and at least two blocks: 80 blocks of
        // 256, or 6 of 4096.
        for (int b = 0; b < 20000 / c.block + 2; ++b)
        {
            for (int i = 0; i < c.block; ++i)
            {
                l[(size_t) i] = hostile.sample();
                r[(size_t) i] = hostile.sample();
            }
            // Processing is in place, so the copies must be taken before either engine runs.
            auto l2 = l, r2 = r;
            // Sixteen blocks at full amount are followed by eight at 0, which brings the fade-out
            // and the return into the comparison. The case with 4096 samples ends after six blocks
            // and stays at 1.
            const float amount = (b / 8) % 3 == 2 ? 0.0f : 1.0f;
            float* fastChannels[] = { l.data(), r.data() };
            float* checkedChannels[] = { l2.data(), r2.data() };
            const bool fastSettled = fast.setParameters (amount, (float) (b % 2), c.preset, c.field, c.range);
            const bool checkedSettled = checked.setParameters (amount, (float) (b % 2), c.preset, c.field, c.range);
            // If the engines disagreed here, the shared branch below would run both on the answer
            // of one.
            ASSERT_EQ (fastSettled, checkedSettled);
            if (! fastSettled)
            {
                fast.process (l.data(), c.mono ? nullptr : r.data(), c.block);
                checked.process (l2.data(), c.mono ? nullptr : r2.data(), c.block);
                fast.limitOutput (fastChannels, c.mono ? 1 : 2, c.block);
                checked.limitOutput (checkedChannels, c.mono ? 1 : 2, c.block);
            }
            // Comparing bytes also tells 0 from -0 and lets equal NaN patterns match, which a
            // float comparison would not do.
            ASSERT_EQ (0, std::memcmp (l.data(), l2.data(), sizeof (float) * l.size())) << c.rate << " block " << b;
            ASSERT_EQ (0, std::memcmp (r.data(), r2.data(), sizeof (float) * r.size())) << c.rate << " block " << b;
        }
        EXPECT_EQ (checked.getRetakenPasses(), 0);
        retaken += fast.getRetakenPasses();
    }
    // Equal output proves little if the fast engine never had to repeat a pass. The count is
    // summed over the cases, so a single case may have none.
    EXPECT_GT (retaken, 0) << "the hostile input never overflowed a filter";
}

TEST (EngineRobustness, PortableAndAvx2ChainsMatchBitForBit)
{
    // The chain is compiled twice, portable and for AVX2, and a new engine takes the fastest.
    // Both must give the same samples: every preset in both modes, all fields and ranges, mono
    // and stereo, plain and hostile input, with the amount moving.
    if (! SimdDispatch::isAvailable (SimdPath::avx2))
        GTEST_SKIP() << "this machine has no AVX2";

    Hostile rng { 99u };
    for (int preset = 0; preset < FactoryPresets::numPresets; ++preset)
        for (int variant = 0; variant < 6; ++variant)
        {
            // Odd variants are soft and the last one is mono, so the mono runs are all in soft
            // mode.
            const bool soft = variant % 2 == 1, mono = variant == 5;
            const int field = (preset + variant) % 3, range = (preset + variant / 2) % 4;
            // 37 is one control period plus five samples, so these variants also run short
            // sub-blocks.
            const int block = variant < 3 ? 256 : 37;
            SCOPED_TRACE (testing::Message() << "preset " << preset << " soft " << soft << " field " << field << " range "
                                             << range << " mono " << mono << " block " << block);

            VexoEngine portable, avx2;
            portable.setSimdPath (SimdPath::portable);
            avx2.setSimdPath (SimdPath::avx2);
            // Confirms that the requested paths are in use. Otherwise the test could compare one
            // path with itself.
            ASSERT_EQ (portable.getSimdPath(), SimdPath::portable);
            ASSERT_EQ (avx2.getSimdPath(), SimdPath::avx2);
            for (auto* e : { &portable, &avx2 })
                e->prepare (48000.0, block, mono ? 1 : 2);

            std::vector<float> l ((size_t) block), r ((size_t) block);
            for (int b = 0; b < 12000 / block; ++b)
            {
                // Blocks 3, 8, 13 and so on are hostile, leaving four plain blocks in between to
                // show whether both paths recover alike.
                const bool hostile = b % 5 == 3;
                for (int i = 0; i < block; ++i)
                {
                    const float t = (float) (b * block + i);
                    l[(size_t) i] = hostile ? rng.sample() : 0.5f * std::sin (0.031f * t);
                    r[(size_t) i] = hostile ? rng.sample() : 0.4f * std::cos (0.017f * t);
                }
                auto l2 = l, r2 = r;
                // Rises from 0 to 0.9 over the first ten blocks, then stays at 1 with a drop to
                // 0.3 at blocks 18, 27 and so on, so that the smoothing keeps moving.
                const float amount = b < 10 ? (float) b / 10.0f : (b % 9 == 0 ? 0.3f : 1.0f);
                float* channels[] = { l.data(), r.data() };
                float* channels2[] = { l2.data(), r2.data() };
                if (! portable.setParameters (amount, soft ? 1 : 0, preset, field, range))
                {
                    portable.process (l.data(), mono ? nullptr : r.data(), block);
                    portable.limitOutput (channels, mono ? 1 : 2, block);
                }
                if (! avx2.setParameters (amount, soft ? 1 : 0, preset, field, range))
                {
                    avx2.process (l2.data(), mono ? nullptr : r2.data(), block);
                    avx2.limitOutput (channels2, mono ? 1 : 2, block);
                }
                ASSERT_EQ (0, std::memcmp (l.data(), l2.data(), sizeof (float) * l.size())) << "block " << b;
                // In mono the right buffers go to neither process nor limitOutput as a used
                // channel, so they must still be equal copies.
                ASSERT_EQ (0, std::memcmp (r.data(), r2.data(), sizeof (float) * r.size())) << "block " << b;
            }
        }
}

TEST (EngineRobustness, UncheckedLastPassMatchesTheCheckedOneBitForBit)
{
    // The last pass (echoes, widening, DC blocker) also runs without its finite checks first.
    // Near-overflowing input at amounts low enough that the saturation stays off carries huge
    // values into the echoes: the pass must be taken back and give exactly what checking every
    // sample gives.
    int64_t retaken = 0;
    // Drive grows with the square of the amount, so 0.02 scales it by 0.0004 and 0.1 by 0.01.
    for (float amount : { 0.02f, 0.1f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "amount " << amount);
        VexoEngine fast, checked;
        checked.setAlwaysChecked (true);
        for (auto* e : { &fast, &checked })
            e->prepare (48000.0, 256, 2);

        // Seeded inside the loop, so the three amounts get the same input.
        Hostile rng { 31u };
        std::vector<float> l (256), r (256);
        for (int b = 0; b < 200; ++b)
        {
            for (int i = 0; i < 256; ++i)
            {
                const uint32_t bits = rng.next();
                // Half the values are 3e38, a quarter -3e38 and a quarter 1e37. All are finite,
                // but the largest float is about 3.4e38, so adding two large ones overflows inside
                // the chain.
                const float v = (bits & 1u) != 0 ? 3.0e38f : ((bits & 2u) != 0 ? -3.0e38f : 1.0e37f);
                l[(size_t) i] = v;
                // Flipping the sign on one side moves the load between the sum and the difference
                // of the channels, so either can overflow.
                r[(size_t) i] = (bits & 4u) != 0 ? -v : v;
            }
            auto l2 = l, r2 = r;
            float* fastChannels[] = { l.data(), r.data() };
            float* checkedChannels[] = { l2.data(), r2.data() };
            // All three amounts are above the settling threshold, so no block may be skipped.
            ASSERT_FALSE (fast.setParameters (amount, 0.0f, 4, b % 3, 0));
            ASSERT_FALSE (checked.setParameters (amount, 0.0f, 4, b % 3, 0));
            fast.process (l.data(), r.data(), 256);
            checked.process (l2.data(), r2.data(), 256);
            fast.limitOutput (fastChannels, 2, 256);
            checked.limitOutput (checkedChannels, 2, 256);
            ASSERT_EQ (0, std::memcmp (l.data(), l2.data(), sizeof (float) * l.size())) << "block " << b;
            ASSERT_EQ (0, std::memcmp (r.data(), r2.data(), sizeof (float) * r.size())) << "block " << b;
        }
        // This counter belongs to the last pass and is separate from the one for the first pass.
        EXPECT_EQ (checked.getRetakenLastPasses(), 0);
        retaken += fast.getRetakenLastPasses();
    }
    EXPECT_GT (retaken, 0) << "the input never overflowed the echoes or the DC blocker";
}
