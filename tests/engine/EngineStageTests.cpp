// The stages of the per-sample chain: filters and splits, detectors, noise, tone, saturation,
// echoes and the output limiter, each checked where it can really break.

#include "BandSplit.h"
#include "EchoNetwork.h"
#include "OutputLimiter.h"
#include "ParkMiller.h"
#include "Saturation.h"
#include "VexoEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    constexpr double fs = 48000.0;

    std::vector<float> sine (int n, float freq, float level = 0.5f)
    {
        std::vector<float> v ((size_t) n);
        for (int i = 0; i < n; ++i)
            v[(size_t) i] = level * (float) std::sin (2.0 * M_PI * freq * i / fs);
        return v;
    }

    /** An engine already at the amount (reset makes the smoothed amount jump to it). */
    VexoEngine engineAt (float amount, int preset, bool soft = false, int field = 0, int range = 0, double rate = fs)
    {
        VexoEngine e;
        e.prepare (rate, 512, 2);
        e.setParameters (amount, soft ? 1.0f : 0.0f, preset, field, range);
        e.reset();
        return e;
    }

    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
}

//==============================================================================
TEST (FilterStage, BandsAddUpToTheInput)
{
    auto e = engineAt (0.5f, 0);
    std::vector<float> l (1, 0.0f), r (1, 0.0f);
    e.process (l.data(), r.data(), 1);
    const auto& c = e.getControlValues();

    SvfState lowState, highState;
    uint32_t seedA = 99, seedB = 5;
    for (int i = 0; i < 20000; ++i)
    {
        seedA = ParkMiller::next (seedA);
        seedB = ParkMiller::next (seedB);
        const float scale = i < 10000 ? 1.0f : 1.0e-3f;
        const Lanes x = StereoLanes::make (ParkMiller::toBipolar (seedA) * scale, ParkMiller::toBipolar (seedB) * 0.3f);
        const Bands b = splitIntoBands (c.lowSplit, c.highSplit, lowState, highState, x);
        const Lanes sum = b.low + b.mid + b.high;

        for (int ch = 0; ch < 2; ++ch)
        {
            const float largest = std::max ({ std::abs (x[ch]), std::abs (b.low[ch]), std::abs (b.mid[ch]), std::abs (b.high[ch]) });
            ASSERT_NEAR (sum[ch], x[ch], largest * 4.0e-7f) << i;
        }
    }
}

TEST (FilterStage, FilterStateThatBlowsUpClearsAndRecovers)
{
    const auto c = SvfCoefficients::make (std::tan (3.14159265f * 1000.0f / 48000.0f), 1.0f / 0.707f);
    // Channel A's states are about to overflow (x - s2), channel B's are ordinary.
    SvfState state { StereoLanes::make (3.0e38f, 0.1f), StereoLanes::make (-3.0e38f, 0.2f) };
    const SvfState before = state;
    const auto out = svfStep (c, state, StereoLanes::make (3.0e38f, 0.5f));
    EXPECT_EQ (out.highPass[0], 0.0f);
    EXPECT_EQ (out.bandPass[0], 0.0f);
    EXPECT_EQ (state.s1[0], 0.0f);
    EXPECT_EQ (state.s2[0], 0.0f);

    const float hpB = (0.5f - before.s2[1] - (c.g + c.k) * before.s1[1]) * c.a;
    EXPECT_EQ (out.highPass[1], hpB) << "the other channel carries on";

    const auto next = svfStep (c, state, StereoLanes::make (0.5f, 0.5f));
    EXPECT_FLOAT_EQ (next.highPass[0], 0.5f * c.a); // from a cleared state: hp = x a
}

TEST (FilterStage, StereoFieldOnAMonoSignalLeavesTheTargetSilent)
{
    auto e = engineAt (1.0f, 1, false, 2, 0); // "Clear": little noise on top
    auto l = sine (4800, 300.0f), r = l;
    const auto input = l;
    e.process (l.data(), r.data(), (int) l.size());

    // Nothing of the target reaches the band split, so its envelopes never move...
    EXPECT_EQ (e.getBandEnvelopeLow(), 0.0f);
    EXPECT_EQ (e.getBandEnvelopeMid(), 0.0f);
    EXPECT_EQ (e.getBandEnvelopeHigh(), 0.0f);

    // ...while the mid passes as the remainder, under the added layers.
    const auto& c = e.getControlValues();
    double inputEnergy = 0.0, residualEnergy = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double residual = (l[i] + r[i]) * 0.5 - (c.dryGain + c.wetGain * c.trim) * input[i];
        inputEnergy += (double) input[i] * input[i];
        residualEnergy += residual * residual;
    }
    EXPECT_LT (residualEnergy, 0.01 * inputEnergy);
}

TEST (FilterStage, MonoFieldPassesTheSideScaledByDryPlusWetTimesTrim)
{
    // Swapping the channels flips only the side: the processed mid path is the same in both
    // engines, so the difference of their left outputs is twice the side times the mix gain.
    for (float amount : { 0.08f, 0.15f, 1.0f })
    {
        auto e1 = engineAt (amount, 6, false, 1, 1);
        auto e2 = engineAt (amount, 6, false, 1, 1);
        auto l1 = sine (2400, 220.0f, 0.4f), r1 = sine (2400, 330.0f, 0.3f);
        auto l2 = r1, r2 = l1;
        const auto side = l1;
        for (size_t i = 0; i < side.size(); ++i)
            const_cast<float&> (side[i]) = (l1[i] - r1[i]) * 0.5f;

        e1.process (l1.data(), r1.data(), (int) l1.size());
        e2.process (l2.data(), r2.data(), (int) l2.size());

        const auto& c = e1.getControlValues();
        const double gain = c.dryGain + c.wetGain * c.trim;
        for (size_t i = 0; i < side.size(); ++i)
            ASSERT_NEAR (l1[i] - l2[i], 2.0 * side[i] * gain, 2.0e-6) << "amount " << amount << " sample " << i;
    }
}

//==============================================================================
TEST (Detectors, SilentInputAddsNoNoiseAndNoTone)
{
    for (int preset = 0; preset < FactoryPresets::numPresets; ++preset)
        for (bool soft : { false, true })
        {
            auto e = engineAt (1.0f, preset, soft);
            std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
            e.process (l.data(), r.data(), 4096);
            for (size_t i = 0; i < l.size(); ++i)
                ASSERT_TRUE (l[i] == 0.0f && r[i] == 0.0f) << FactoryPresets::presets[preset].name << " sample " << i;
        }
}

TEST (Detectors, AClickDucksAndTheDuckRecoversWithOneHundredTwentyMilliseconds)
{
    struct Row
    {
        bool soft;
        float depth;
    };
    for (const Row row : { Row { false, 0.55f }, Row { true, 0.35f } })
    {
        auto e = engineAt (1.0f, 0, row.soft);
        std::vector<float> l (1, 0.9f), r (1, 0.0f);
        e.process (l.data(), r.data(), 1);
        EXPECT_FLOAT_EQ (e.getTransientValue(), 1.0f);
        EXPECT_FLOAT_EQ (e.getDuckGain(), 1.0f - row.depth); // 0.45 Hard, 0.65 Soft

        const int n = (int) (0.120 * fs);
        std::vector<float> quietL ((size_t) n, 0.0f), quietR = quietL;
        e.process (quietL.data(), quietR.data(), n);
        EXPECT_NEAR (e.getDuckGain(), 1.0f - row.depth * std::exp (-1.0f), 2.0e-4f) << row.soft;
    }
}

TEST (Detectors, ASteadyRiseOfAtMostFiveHundredthsNeverDucks)
{
    auto e = engineAt (1.0f, 0);
    std::vector<float> l (4800, 0.0f), r (4800, 0.0f);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = i < 2400 ? 0.045f : 0.09f; // each step rises 0.045 above the settled follower
    e.process (l.data(), r.data(), (int) l.size());
    EXPECT_EQ (e.getTransientValue(), 0.0f);
    EXPECT_EQ (e.getDuckGain(), 1.0f);
}

//==============================================================================
TEST (NoiseLayer, FirstValueAfterResetAndTheFastReduction)
{
    EXPECT_EQ (ParkMiller::next (12345u), 207482415u);
    EXPECT_NEAR (ParkMiller::toBipolar (ParkMiller::next (12345u)), -0.806767f, 1.0e-6f);

    // The division-free reduction equals the 64-bit remainder, including next to the modulus.
    uint32_t seed = 987654321u;
    for (int i = 0; i < 200000; ++i)
    {
        ASSERT_EQ (ParkMiller::next (seed), (uint32_t) (((uint64_t) seed * 16807u) % 2147483647u)) << seed;
        seed = ParkMiller::next (seed);
    }
    for (uint32_t edge : { 1u, 127773u, 127774u, 2147483646u, 2147483645u, 1073741823u })
        EXPECT_EQ (ParkMiller::next (edge), (uint32_t) (((uint64_t) edge * 16807u) % 2147483647u)) << edge;
}

TEST (NoiseLayer, SubBlockFillIsTheStepByStepSequence)
{
    // Every value of a sub-block comes from its starting seed times a power of the multiplier,
    // two frames at a time: the same values, bit for bit, as stepping one sample after another,
    // from seeds at both ends of the range and for every length a sub-block can have.
    const uint32_t seeds[][2] = { { 12345u, 987654321u }, { 1u, 2147483646u }, { 2147483645u, 127773u }, { 1073741823u, 1073741824u }, { 16807u, 282475249u } };
    for (const auto& start : seeds)
    {
        for (int count = 1; count <= ParkMiller::maxJump; ++count)
        {
            uint32_t a = start[0], b = start[1], stepA = start[0], stepB = start[1];
            float filled[2 * ParkMiller::maxJump];
            ParkMiller::fillBipolarPairs (a, b, filled, count);

            for (int j = 0; j < count; ++j)
            {
                stepA = ParkMiller::next (stepA);
                stepB = ParkMiller::next (stepB);
                ASSERT_TRUE (sameBits (filled[2 * j], ParkMiller::toBipolar (stepA))) << start[0] << " " << count << " " << j;
                ASSERT_TRUE (sameBits (filled[2 * j + 1], ParkMiller::toBipolar (stepB))) << start[1] << " " << count << " " << j;
            }
            EXPECT_EQ (a, stepA);
            EXPECT_EQ (b, stepB);
        }
    }
}

TEST (NoiseLayer, SequenceRepeatsAfterEveryReset)
{
    auto e = engineAt (0.8f, 2);
    const auto input = sine (3000, 500.0f);
    std::vector<std::vector<float>> outputs;

    for (int run = 0; run < 3; ++run)
    {
        e.reset();
        auto l = input, r = input;
        e.process (l.data(), r.data(), 1);
        EXPECT_EQ (e.getNoiseSeedA(), 207482415u);
        e.process (l.data() + 1, r.data() + 1, (int) l.size() - 1);
        l.insert (l.end(), r.begin(), r.end());
        outputs.push_back (l);
    }

    for (size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_TRUE (sameBits (outputs[0][i], outputs[1][i]) && sameBits (outputs[0][i], outputs[2][i])) << i;
}

TEST (ToneLayer, PhaseStandsStillWhileTheDepthIsTiny)
{
    // "Tension" at amount 0.02: depth 0.18 x 0.0004 is below 0.0001; at 0.03 it is above.
    struct Row
    {
        float amount;
        bool moves;
    };
    for (const Row row : { Row { 0.02f, false }, Row { 0.03f, true } })
    {
        auto e = engineAt (row.amount, 4);
        auto l = sine (480, 200.0f), r = l;
        e.process (l.data(), r.data(), (int) l.size());
        EXPECT_EQ (e.getTonePhase() != 0.0f, row.moves) << row.amount;
    }
}

//==============================================================================
TEST (Saturation, FullDriveCurveAndTheBypass)
{
    const auto s = Saturation::forDrive (1.0f);
    EXPECT_TRUE (s.isActive());
    EXPECT_NEAR (s.process (0.5f), (float) (std::tanh (4.5) / std::tanh (9.0)), 2.0e-7f);
    EXPECT_NEAR (s.process (0.5f), 0.99975f, 1.0e-5f);
    EXPECT_FLOAT_EQ (s.process (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (s.process (-1.0f), -1.0f);

    EXPECT_FALSE (Saturation::forDrive (0.001f).isActive());
    EXPECT_TRUE (Saturation::forDrive (0.0011f).isActive());
}

//==============================================================================
namespace
{
    struct EchoProbe
    {
        EchoNetwork echo;
        explicit EchoProbe (double rate) { echo.prepare (rate); }

        /** One sample in, both returns out. */
        std::pair<float, float> step (float a, float b, float send, float feedback, float duck)
        {
            echo.process (a, b, send, feedback, duck);
            return { a, b };
        }
    };
}

TEST (EchoNetwork, ImpulseReturnsAfterTheDelayThenDecaysWithTheDamping)
{
    EchoProbe p (48000.0);
    const int dA = p.echo.getDelayA();
    const float send = 0.4f, duck = 0.6f;

    for (int i = 0; i < dA; ++i)
    {
        const auto [a, b] = p.step (i == 0 ? 1.0f : 0.0f, 0.0f, send, 0.0f, duck);
        ASSERT_EQ (a, i == 0 ? 1.0f : 0.0f) << i;
        ASSERT_EQ (b, 0.0f) << i;
    }

    float expected = 0.55f * send * duck;
    for (int i = 0; i < 6; ++i)
    {
        const auto [a, b] = p.step (0.0f, 0.0f, send, 0.0f, duck);
        EXPECT_NEAR (a, expected, 1.0e-7f) << i;
        EXPECT_EQ (b, 0.0f) << "without feedback the other line stays empty";
        expected *= 0.45f;
    }
}

TEST (EchoNetwork, FeedbackCrossesIntoTheOtherLine)
{
    EchoProbe p (48000.0);
    const int dA = p.echo.getDelayA(), dB = p.echo.getDelayB();
    float firstB = 0.0f;
    for (int i = 0; i <= dA + dB + 1 && firstB == 0.0f; ++i)
        firstB = p.step (i == 0 ? 1.0f : 0.0f, 0.0f, 1.0f, 0.5f, 1.0f).second;
    EXPECT_NEAR (firstB, 0.55f * 0.5f * 0.55f, 1.0e-7f); // A's tap, fed into B, back through B's tap
}

TEST (EchoNetwork, WritePositionsWrapAtTheLineEnd)
{
    EchoProbe p (44100.0);
    ASSERT_EQ (p.echo.getLineSize(), 4281);
    for (int i = 0; i < 4280; ++i)
        p.step (0.1f, 0.1f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ (p.echo.getWriteA(), 4280);
    p.step (0.1f, 0.1f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ (p.echo.getWriteA(), 0);
    EXPECT_EQ (p.echo.getWriteB(), 0);
}

TEST (EchoNetwork, DampingStateThatOverflowsRestartsInsteadOfSilencingTheEchoes)
{
    // Huge finite line contents of opposite sign overflow the damping filter. Left alone its
    // state would stay infinite (then NaN) for good and every later echo would be 0.
    EchoProbe p (48000.0);
    const int dA = p.echo.getDelayA();
    for (int i = 0; i < dA + 2; ++i)
    {
        const float in = i == 0 ? -3.0e38f : (i == 1 ? 3.0e38f : 0.0f);
        const auto [a, b] = p.step (in, 0.0f, 1.0f, 0.0f, 1.0f);
        ASSERT_TRUE (std::isfinite (a) && std::isfinite (b)) << i;
    }
    EXPECT_TRUE (std::isfinite (p.echo.getDampA()));

    // Flush the line, then a fresh impulse comes back as usual.
    for (int i = 0; i < 2 * p.echo.getLineSize(); ++i)
        p.step (0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < dA; ++i)
        p.step (i == 0 ? 1.0f : 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR (p.step (0.0f, 0.0f, 1.0f, 0.0f, 1.0f).first, 0.55f, 1.0e-6f);
}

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
