// The engine's control core: lifecycle, smoothing, the skip rule and the control update.

#include "engine/VexoEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Runs whole engines through prepare, setParameters and process, then compares what the
    // getters report with numbers worked out by hand or in double precision. setParameters both
    // stores the choices and returns whether the engine is settled, which several tests use as
    // their result. Where a test needs control values at an exact amount, it calls reset after
    // setParameters, so that the smoothed amount jumps to the target, and then processes a single
    // sample to trigger one control update. The expected values come from the same preset table
    // the engine uses, so editing a table row does not by itself break the comparison.
    std::vector<float> sine (int n, float freq, double fs, float level = 0.5f)
    {
        std::vector<float> v ((size_t) n);
        for (int i = 0; i < n; ++i)
            v[(size_t) i] = level * (float) std::sin (2.0 * M_PI * freq * i / fs);
        return v;
    }

    // Returns the engine by value, so VexoEngine must stay movable or copyable with its prepared
    // state intact.
    VexoEngine preparedEngine (double fs = 48000.0)
    {
        VexoEngine e;
        e.prepare (fs, 512, 2);
        return e;
    }
}

TEST (EngineLifecycle, EchoLengthsFollowTheIntegerSampleRate)
{
    struct Row
    {
        double fs;
        int a, b, line;
    };
    // The rows fit delays of 0.083 s and 0.097 s cut to whole samples: 44100 x 0.083 = 3660.3
    // gives 3660. The line is four samples longer than delay B, and at tiny rates both delays stop
    // at 2, giving a line of 6.
    for (const Row& r : { Row { 44100.0, 3660, 4277, 4281 }, Row { 48000.0, 3984, 4656, 4660 },
                          Row { 1.0, 2, 2, 6 }, Row { 0.25, 2, 2, 6 }, Row { 384000.0, 31872, 37248, 37252 } })
    {
        VexoEngine e;
        e.prepare (r.fs, 64, 2);
        EXPECT_EQ (e.getEchoNetwork().getDelayA(), r.a) << r.fs;
        EXPECT_EQ (e.getEchoNetwork().getDelayB(), r.b) << r.fs;
        EXPECT_EQ (e.getEchoNetwork().getLineSize(), r.line) << r.fs;
        EXPECT_GE (e.getSampleRate(), 1.0);
    }
}

TEST (EngineLifecycle, SettledEngineSkipsAndPassesBitExact)
{
    auto e = preparedEngine();
    auto left = sine (1000, 440.0f, 48000.0);
    // A NaN and a denormal expose hidden arithmetic: flushing denormals or multiplying by a gain
    // could change their bits. This is also why the check below uses memcmp, as a NaN never
    // compares equal to itself.
    left[10] = std::nanf ("");
    left[11] = 1e-40f;
    auto right = left;
    const auto original = left;

    // The mode, preset, field and range are all non-zero here, so they must not keep an engine at
    // amount 0 from counting as settled.
    EXPECT_TRUE (e.setParameters (0.0f, 1.0f, 5, 2, 3));
    e.process (left.data(), right.data(), (int) left.size());
    // The temporary vector of channel pointers lives until the end of the full expression, which
    // covers the call.
    e.limitOutput (std::vector<float*> { left.data(), right.data() }.data(), 2, (int) left.size());

    for (size_t i = 0; i < left.size(); ++i)
    {
        EXPECT_EQ (std::memcmp (&left[i], &original[i], sizeof (float)), 0) << i;
        EXPECT_EQ (std::memcmp (&right[i], &original[i], sizeof (float)), 0) << i;
    }
}

TEST (EngineLifecycle, SmallAmountsBelowThresholdStaySettled)
{
    auto e = preparedEngine();
    EXPECT_TRUE (e.setParameters (0.0005f, 0.0f, 0, 0, 0));
    // Nothing was processed between the two calls, so the new target alone must end the settled
    // state, before any smoothing has moved.
    EXPECT_FALSE (e.setParameters (0.0006f, 0.0f, 0, 0, 0));
    EXPECT_FLOAT_EQ (e.getAmountTarget(), 0.0006f);
}

TEST (EngineLifecycle, ResetKeepsTheTargetAndRestartsTheNoise)
{
    auto e = preparedEngine();
    e.setParameters (0.7f, 0.0f, 0, 0, 0);
    auto l = sine (300, 200.0f, 48000.0), r = l;
    e.process (l.data(), r.data(), 300);
    // Without proof that the seed has moved, finding the start value after the reset would show
    // nothing.
    EXPECT_NE (e.getNoiseSeedA(), 12345u);

    e.reset();
    EXPECT_FLOAT_EQ (e.getAmountSmoothed(), 0.7f);
    EXPECT_FLOAT_EQ (e.getActivity(), 1.0f);
    EXPECT_EQ (e.getNoiseSeedA(), 12345u);
    EXPECT_EQ (e.getNoiseSeedB(), 987654321u);
    // Zero means that the next process call begins with a control update.
    EXPECT_EQ (e.getControlCountdown(), 0);
    EXPECT_FLOAT_EQ (e.getLimiterGain(), 1.0f);
}

TEST (EngineSmoothing, StepFromZeroStartsNearZeroThenRisesWithTenMilliseconds)
{
    const double fs = 48000.0;
    auto e = preparedEngine (fs);
    EXPECT_FALSE (e.setParameters (1.0f, 0.0f, 0, 0, 0));

    std::vector<float> l (32, 0.1f), r (32, 0.1f);
    // 32 samples are one control period, so the single update happens at sample 0, while the
    // smoothed amount is still 0.
    e.process (l.data(), r.data(), 32);

    // The first sub-block ran with the settings of amount 0: pure dry.
    EXPECT_FLOAT_EQ (e.getControlValues().dryGain, 1.0f);
    EXPECT_FLOAT_EQ (e.getControlValues().wetGain, 0.0f);

    // After 10 ms the smoothed amount is at 1 - 1/e of the step.
    std::vector<float> more (480 - 32, 0.1f), more2 = more;
    // The 32 samples already run count towards the 10 ms: 32 + 448 = 480 samples at 48 kHz, where
    // the amount should be near 0.632.
    e.process (more.data(), more2.data(), (int) more.size());
    EXPECT_NEAR (e.getAmountSmoothed(), 1.0f - std::exp (-1.0f), 2e-3f);
}

TEST (EngineSmoothing, CrossfadeIsCompleteAtSmoothedPointTwo)
{
    for (float amount : { 0.2f, 0.35f, 1.0f })
    {
        auto e = preparedEngine();
        e.setParameters (amount, 0.0f, 0, 0, 0);
        e.reset(); // smoothed value jumps to the target
        std::vector<float> l (1, 0.0f), r (1, 0.0f);
        e.process (l.data(), r.data(), 1);
        // The cosine of a float pi / 2 is a tiny non-zero number, so the dry gain gets an absolute
        // tolerance. A ULP comparison with 0 would reject it.
        EXPECT_NEAR (e.getControlValues().dryGain, 0.0f, 1e-7f) << amount;
        EXPECT_FLOAT_EQ (e.getControlValues().wetGain, 1.0f) << amount;
    }

    auto e = preparedEngine();
    e.setParameters (0.1f, 0.0f, 0, 0, 0);
    e.reset();
    std::vector<float> l (1, 0.0f), r (1, 0.0f);
    e.process (l.data(), r.data(), 1);
    // smoothstep (0.5) = 0.5: equal power, cos = sin.
    EXPECT_NEAR (e.getControlValues().dryGain, std::sqrt (0.5f), 1e-6f);
    EXPECT_NEAR (e.getControlValues().wetGain, std::sqrt (0.5f), 1e-6f);
}

TEST (EngineSmoothing, ReturnToZeroSettlesAfterAboutSeventeenSeconds)
{
    const double fs = 8000.0; // keeps the test quick; the time constants are in seconds
    auto e = preparedEngine (fs);
    std::vector<float> l (256, 0.0f), r (256, 0.0f);

    e.setParameters (1.0f, 0.0f, 0, 0, 0);
    for (int i = 0; i < 100; ++i)
        e.process (l.data(), r.data(), 256);

    int blocks = 0;
    // The condition sets the target again and asks whether the engine has settled. The block limit
    // turns an engine that never settles into a failed upper bound instead of an endless loop.
    while (! e.setParameters (0.0f, 0.0f, 0, 0, 0) && blocks < 100000)
    {
        e.process (l.data(), r.data(), 256);
        ++blocks;
    }

    // A block lasts 32 ms at 8 kHz, so the bounds accept 485 to 562 blocks.
    const double seconds = blocks * 256 / fs;
    EXPECT_GT (seconds, 15.5);
    EXPECT_LT (seconds, 18.0);
    EXPECT_TRUE (e.isSettled());
}

TEST (EngineControl, SubBlockGridCarriesTheCountdownAcrossBlocks)
{
    auto e = preparedEngine();
    e.setParameters (0.5f, 0.0f, 0, 0, 0);
    std::vector<float> l (40, 0.1f), r (40, 0.1f);

    e.process (l.data(), r.data(), 40); // 32 + 8: update at 0 and at 32
    EXPECT_EQ (e.getControlCountdown(), 24);
    e.process (l.data(), r.data(), 10); // no update: countdown 24 -> 14
    EXPECT_EQ (e.getControlCountdown(), 14);
    e.process (l.data(), r.data(), 20); // 14 > 0: no update at start, 14 - 20 = -6
    // A sub-block is not cut where the countdown runs out, so the count can go below zero and the
    // update waits for the next sub-block. The overrun is then dropped: the next line expects 32 -
    // 1 = 31, not 32 - 6 - 1 = 25.
    EXPECT_EQ (e.getControlCountdown(), -6);
    e.process (l.data(), r.data(), 1); // update, then 32 - 1
    EXPECT_EQ (e.getControlCountdown(), 31);

    // A choice change forces an update at the next sub-block.
    e.setParameters (0.5f, 1.0f, 0, 0, 0);
    // Without the forced update the countdown would go from 31 to 30. Reading 31 again shows that
    // it restarted at 32.
    e.process (l.data(), r.data(), 1);
    EXPECT_EQ (e.getControlCountdown(), 31);
}

namespace
{
    /** The control update computed independently, in double precision, from the table. */
    struct Expected
    {
        // cutoff is still unlimited here, and the test applies the filter range to it. side, dry,
        // wet and trim are linear gains, not decibels.
        double cutoff, q, centre, noise, drive, send, feedback, side, toneDepth, toneFreq, dry, wet, trim;
    };

    // presetIndex goes straight into the table, so the caller must clamp it first.
    Expected expectedControls (int presetIndex, bool soft, double a, double fs)
    {
        const auto& p = FactoryPresets::presets[presetIndex];
        Expected x {};
        // Moves in equal ratios, not equal steps: a row from 100 to 400 Hz would stand at 200 Hz
        // for a = 0.5.
        x.cutoff = p.sweepStartHz * std::pow ((double) p.sweepEndHz / p.sweepStartHz, a);
        x.q = 0.707 + (soft ? p.resonanceSoft : p.resonanceHard) * a * a;
        x.centre = std::min (2.0 * x.cutoff + 200.0, 0.45 * fs);
        x.noise = p.noiseLevel * a * a * (soft ? 0.55 : 1.0);
        x.drive = (soft ? p.driveSoft : p.driveHard) * a * a;
        const double r = std::clamp (a / 0.2, 0.0, 1.0);
        // The crossfade is finished at a = 0.2. At a = 0.1, r is 0.5 and s = 0.25 x 2 = 0.5.
        const double s = r * r * (3.0 - 2.0 * r);
        const double space = soft ? 0.7 : 1.0;
        x.send = s * p.spaceSend * space; // activity is 1 after a reset with a target above 0.0005
        x.feedback = a * p.spaceFeedback * space;
        // The width is capped at 8 dB, a side gain of about 2.51.
        x.side = std::pow (10.0, std::min (8.0, (soft ? p.widthDbSoft : p.widthDbHard) * a) / 20.0);
        x.toneDepth = (soft ? p.toneLevelSoft : p.toneLevelHard) * a * a;
        // Climbs five octaves, from 110 Hz at a = 0 to 3520 Hz at a = 1.
        x.toneFreq = 110.0 * std::pow (2.0, 5.0 * a);
        x.dry = std::cos (s * M_PI / 2.0);
        x.wet = std::sin (s * M_PI / 2.0);
        x.trim = p.outputTrim * (1.0 - 0.15 * a);
        return x;
    }

    void expectFilter (const SvfCoefficients& c, double f, double q, double fs, const char* what)
    {
        const double g = std::tan (M_PI * f / fs), k = 1.0 / q;
        // The tolerance follows g because tan grows steeply towards half the sample rate: g is
        // about 6.31 at 0.45 fs but only 0.008 for 250 Hz at 96 kHz. The small constant keeps room
        // for float rounding at the low end.
        EXPECT_NEAR (c.g, g, std::abs (g) * 2e-5 + 1e-7) << what;
        EXPECT_NEAR (c.k, k, 1e-5) << what;
        EXPECT_NEAR (c.a, 1.0 / (1.0 + g * (g + k)), 2e-5) << what;
    }
}

TEST (EngineControl, UpdateMatchesTheTableForSeveralRows)
{
    struct Row
    {
        int preset;
        bool soft;
        float amount;
        double fs;
    };
    const Row rows[] = { { 0, false, 0.5f, 48000.0 }, { 4, false, 1.0f, 44100.0 }, { 4, true, 0.75f, 48000.0 }, { 6, false, 0.1f, 96000.0 }, { 7, true, 0.3f, 48000.0 }, { 5, false, 1.0f, 8000.0 }, { 9, false, 0.6f, 48000.0 } /* clamped to "Top End" */ };

    for (const auto& row : rows)
    {
        VexoEngine e;
        e.prepare (row.fs, 512, 2);
        e.setParameters (row.amount, row.soft ? 1 : 0, row.preset, 0, 0);
        e.reset();
        std::vector<float> l (1, 0.0f), r (1, 0.0f);
        e.process (l.data(), r.data(), 1);

        // Preset 9 becomes 7 here, so the expected values are read from the row the engine should
        // fall back to.
        const int index = FactoryPresets::clampIndex (row.preset);
        const auto x = expectedControls (index, row.soft, row.amount, row.fs);
        const auto& c = e.getControlValues();
        SCOPED_TRACE (testing::Message() << "preset " << row.preset << " soft " << row.soft << " amount " << row.amount);

        EXPECT_NEAR (c.noiseGain, x.noise, 1e-6);
        EXPECT_NEAR (c.drive, x.drive, 1e-6);
        EXPECT_NEAR (c.echoSend, x.send, 1e-6);
        EXPECT_NEAR (c.echoFeedback, x.feedback, 1e-6);
        EXPECT_NEAR (c.sideGain, x.side, 1e-5);
        EXPECT_NEAR (c.toneDepth, x.toneDepth, 1e-6);
        EXPECT_NEAR (c.toneFrequency, x.toneFreq, x.toneFreq * 1e-6);
        EXPECT_NEAR (c.dryGain, x.dry, 1e-6);
        EXPECT_NEAR (c.wetGain, x.wet, 1e-6);
        EXPECT_NEAR (c.trim, x.trim, 1e-6);
        EXPECT_NEAR (c.dcCoefficient, 1.0 - 2.0 * M_PI * 5.0 / row.fs, 1e-7);

        // At 8000 Hz the limit is 3600 Hz, so that row also checks a high split held below its
        // usual 4000 Hz.
        const double lim = std::max (0.45 * row.fs, 20.0);
        const auto limitF = [lim] (double f) { return f < 10.0 ? 10.0 : std::min (f, lim); };
        expectFilter (c.sweep, limitF (x.cutoff), std::max (x.q, 0.1), row.fs, "sweep");
        expectFilter (c.noise, limitF (x.centre), FactoryPresets::presets[index].noiseQ, row.fs, "noise");
        expectFilter (c.lowSplit, std::min (lim, 250.0), 0.707, row.fs, "low split");
        expectFilter (c.highSplit, std::min (lim, 4000.0), 0.707, row.fs, "high split");
    }
}

TEST (EngineControl, SplitAndSweepFrequenciesAreLimitedAtLowSampleRates)
{
    VexoEngine e;
    e.prepare (6000.0, 64, 2);
    e.setParameters (1.0f, 0.0f, 7, 0, 0);
    e.reset();
    std::vector<float> l (1, 0.0f), r (1, 0.0f);
    e.process (l.data(), r.data(), 1);
    // Both filters end at 0.45 x 6000 = 2700 Hz and must therefore share the same g.
    const float expectedG = std::tan (3.14159265f * 2700.0f / 6000.0f);
    EXPECT_NEAR (e.getControlValues().highSplit.g, expectedG, 1e-4f);
    EXPECT_NEAR (e.getControlValues().sweep.g, expectedG, 1e-4f); // 6000 Hz end limited to 2700
}

TEST (EngineControl, OnlyPresetsWithAToneLevelMakeATone)
{
    for (int preset = 0; preset < FactoryPresets::numPresets; ++preset)
    {
        auto e = preparedEngine();
        e.setParameters (1.0f, 0.0f, preset, 0, 0);
        e.reset();
        auto l = sine (4800, 300.0f, 48000.0), r = l;
        e.process (l.data(), r.data(), (int) l.size());
        // name is a C string, so it is wrapped in std::string to compare the text and not the
        // pointers.
        const bool isTension = std::string (FactoryPresets::presets[preset].name) == "Tension";
        EXPECT_EQ (e.getTonePhase() != 0.0f, isTension) << FactoryPresets::presets[preset].name;
    }
}

TEST (FactoryPresetTable, ModeNamesAndClamping)
{
    EXPECT_STREQ (FactoryPresets::getModeName (0), "Hard");
    // 0 alone means Hard. Other values, negative ones included, fall to Soft.
    for (int m : { 1, 5, -1 })
        EXPECT_STREQ (FactoryPresets::getModeName (m), "Soft");

    EXPECT_STREQ (FactoryPresets::getPreset (-3).name, "Signature");
    // 8 is the first index past the end of the table, and it must give the last row.
    EXPECT_STREQ (FactoryPresets::getPreset (8).name, "Top End");
    EXPECT_STREQ (FactoryPresets::getPreset (6).name, "Sub Rise");
    EXPECT_EQ (FactoryPresets::numPresets, 8);
}
