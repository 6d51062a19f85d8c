// The layers the engine adds and how they follow the input: the field, the detectors, the noise sequence and the tone.

#include "engine/VexoEngine.h"
#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace EngineTestSignals;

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
