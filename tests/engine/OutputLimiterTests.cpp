// The ceiling limiter: the ceiling, the release, non-finite input, and the run paths against the sample-by-sample one.

#include "engine/OutputLimiter.h"
#include "engine/ParkMiller.h"
#include "engine/VexoEngine.h"
#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace EngineTestSignals;

//==============================================================================
TEST (OutputLimiter, PeakOfTwoLandsExactlyOnTheCeilingThenRecovers)
{
    OutputLimiter limiter;
    limiter.setReleaseCoefficient (VexoEngine::smoothingCoefficient (0.060, fs));
    const int n = (int) (0.060 * fs) + 11;
    std::vector<float> l ((size_t) n, 0.25f), r ((size_t) n, 0.25f);
    l[10] = 2.0f;
    r[10] = -0.5f;
    float* channels[] = { l.data(), r.data() };
    limiter.process (channels, 2, n);

    EXPECT_EQ (l[10], OutputLimiter::ceiling);
    EXPECT_FLOAT_EQ (r[10], -0.5f * OutputLimiter::ceiling / 2.0f); // one gain for both channels
    EXPECT_EQ (l[9], 0.25f);

    // 60 ms after the peak the gain has recovered 1 - 1/e of the way back to 1.
    const float g0 = OutputLimiter::ceiling / 2.0f;
    EXPECT_NEAR (limiter.getGain(), 1.0f - (1.0f - g0) * std::exp (-1.0f), 1.0e-3f);
    EXPECT_NEAR (l.back() / 0.25f, limiter.getGain(), 1.0e-6f);
}

TEST (OutputLimiter, AtRestBelowTheCeilingTheBufferIsUntouched)
{
    OutputLimiter limiter;
    limiter.setReleaseCoefficient (0.01f);
    auto l = sine (512, 440.0f, 0.96f), r = sine (512, 660.0f, 0.9f);
    const auto originalL = l, originalR = r;
    float* channels[] = { l.data(), r.data() };
    limiter.process (channels, 2, 512);
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_TRUE (sameBits (l[i], originalL[i]) && sameBits (r[i], originalR[i])) << i;
    EXPECT_EQ (limiter.getGain(), 1.0f);
}

TEST (OutputLimiter, NonFiniteSamplesBecomeZeroAndNothingPassesTheCeiling)
{
    OutputLimiter limiter;
    limiter.setReleaseCoefficient (0.01f);
    std::vector<float> l { 0.5f, NAN, INFINITY, -1.0e30f, 0.5f }, r { -INFINITY, 0.2f, 0.1f, 3.0f, 0.0f };
    float* channels[] = { l.data(), r.data() };
    limiter.process (channels, 2, 5);
    EXPECT_EQ (l[1], 0.0f);
    EXPECT_EQ (l[2], 0.0f);
    EXPECT_EQ (r[0], 0.0f);
    for (size_t i = 0; i < l.size(); ++i)
        EXPECT_TRUE (std::abs (l[i]) <= OutputLimiter::ceiling && std::abs (r[i]) <= OutputLimiter::ceiling) << i;
}

TEST (OutputLimiter, StereoAndMonoRunsMatchTheSampleBySamplePath)
{
    // Stereo and mono buffers take the path that works in runs of samples (the samples, the
    // targets, the gain, the gain applied); a buffer with an empty channel slot takes the one
    // that does everything sample by sample. Both must give the same bits and the same gain,
    // over bursts, releases, non-finite samples and block lengths around the run length.
    std::vector<float> l, r;
    uint32_t seed = 7;
    for (int i = 0; i < 6000; ++i)
    {
        seed = ParkMiller::next (seed);
        const float level = (i / 700) % 3 == 0 ? 4.0f : ((i / 700) % 3 == 1 ? 0.9f : 0.2f);
        l.push_back (ParkMiller::toBipolar (seed) * level);
        r.push_back (ParkMiller::toBipolar (ParkMiller::next (seed)) * level * 0.7f);
    }
    for (int i : { 100, 1500, 2900 })
    {
        l[(size_t) i] = NAN;
        r[(size_t) i + 1] = -INFINITY;
        l[(size_t) i + 2] = 3.0e38f;
    }

    for (int channels : { 1, 2 })
    {
        for (int block : { 1, 3, 4, 5, 63, 64, 65, 256, 1000 })
        {
            OutputLimiter runs, samples;
            runs.setReleaseCoefficient (VexoEngine::smoothingCoefficient (0.060, fs));
            samples.setReleaseCoefficient (VexoEngine::smoothingCoefficient (0.060, fs));
            auto l1 = l, r1 = r, l2 = l, r2 = r;

            for (size_t start = 0; start < l.size(); start += (size_t) block)
            {
                const int n = (int) std::min ((size_t) block, l.size() - start);
                float* fast[] = { l1.data() + start, r1.data() + start };
                float* slow[] = { l2.data() + start, channels == 2 ? r2.data() + start : nullptr, nullptr };
                runs.process (fast, channels, n);
                samples.process (slow, 3, n);
                ASSERT_TRUE (sameBits (runs.getGain(), samples.getGain())) << channels << " " << block << " " << start;
            }
            for (size_t i = 0; i < l.size(); ++i)
            {
                ASSERT_TRUE (sameBits (l1[i], l2[i])) << channels << " " << block << " " << i;
                if (channels == 2)
                {
                    ASSERT_TRUE (sameBits (r1[i], r2[i])) << block << " " << i;
                }
            }
        }
    }
}

TEST (OutputLimiter, AmountBackAtZeroStopsLimitingWhileTheEngineStillRuns)
{
    auto e = engineAt (1.0f, 0);
    std::vector<float> l (4800, 0.3f), r (4800, 0.3f);
    e.process (l.data(), r.data(), 4800);

    // Half a second after the amount returned to zero the wet path is gone, the engine still runs.
    ASSERT_FALSE (e.setParameters (0.0f, 0.0f, 0, 0, 0));
    std::vector<float> quiet (24000, 0.3f), quietR = quiet;
    e.process (quiet.data(), quietR.data(), 24000);
    ASSERT_FALSE (e.isSettled());

    std::vector<float> loudL (64, 2.0f), loudR (64, -1.5f);
    e.process (loudL.data(), loudR.data(), 64);
    const auto beforeL = loudL, beforeR = loudR;
    float* channels[] = { loudL.data(), loudR.data() };
    e.limitOutput (channels, 2, 64);

    EXPECT_GT (loudL.back(), OutputLimiter::ceiling);
    for (size_t i = 0; i < loudL.size(); ++i)
        ASSERT_TRUE (sameBits (loudL[i], beforeL[i]) && sameBits (loudR[i], beforeR[i])) << i;
}
