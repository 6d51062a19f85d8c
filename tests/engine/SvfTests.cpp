// The state-variable filter: its responses where a reader can work them out by hand, and a state that blows up.

#include "engine/Svf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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

namespace
{
    constexpr double rate = 48000.0;

    struct Gains
    {
        double highPass, bandPass;
    };

    /** Steady-state gains of both outputs for a sine at freq: one second to settle, then the
        sine's own component over a whole number of periods (a one-bin Fourier sum), so the
        figure does not depend on where the samples fall on the wave. */
    Gains measure (double cutoff, double q, double freq)
    {
        const auto c = SvfCoefficients::make ((float) std::tan (M_PI * cutoff / rate), (float) (1.0 / q));
        SvfState state;
        const int settle = (int) rate, span = (int) rate;
        double hpRe = 0, hpIm = 0, bpRe = 0, bpIm = 0;
        for (int i = 0; i < settle + span; ++i)
        {
            const double phase = 2.0 * M_PI * freq * i / rate;
            const auto out = svfStep (c, state, StereoLanes::broadcast ((float) std::sin (phase)));
            if (i >= settle)
            {
                hpRe += out.highPass[0] * std::sin (phase);
                hpIm += out.highPass[0] * std::cos (phase);
                bpRe += out.bandPass[0] * std::sin (phase);
                bpIm += out.bandPass[0] * std::cos (phase);
            }
        }
        return { 2.0 * std::hypot (hpRe, hpIm) / span, 2.0 * std::hypot (bpRe, bpIm) / span };
    }

    double decibels (double gain) { return 20.0 * std::log10 (gain); }

    /** The analogue prototype at the frequency the prewarped bilinear map sends freq to:
        high-pass w^2 / D and band-pass w / D with D = |1 - w^2 + j w / Q|, w relative to the cutoff. */
    Gains expected (double cutoff, double q, double freq)
    {
        const double w = std::tan (M_PI * freq / rate) / std::tan (M_PI * cutoff / rate);
        const double d = std::hypot (1.0 - w * w, w / q);
        return { w * w / d, w / d };
    }
}

// At the cutoff the high-pass gives Q (-3.01 dB for 0.707) and the band-pass, the filter's
// unscaled middle output, gives Q too: there the high- and low-pass outputs cancel, so
// k bp = x. Elsewhere both follow the prototype, two octaves down the high-pass is 24 dB lower.
TEST (Svf, ResponsesMatchThePrototypeAtPointsWorkedOutByHand)
{
    struct Row
    {
        double cutoff, q, freq, highPassDb, bandPassDb;
    };
    const double hpAtCutoffDb = decibels (std::sqrt (0.5));
    const Row rows[] = {
        { 1000.0, std::sqrt (0.5), 1000.0, hpAtCutoffDb, hpAtCutoffDb },
        { 1000.0, 2.0, 1000.0, decibels (2.0), decibels (2.0) },
        { 6000.0, 8.0, 6000.0, decibels (8.0), decibels (8.0) },
        { 250.0, 0.5, 250.0, decibels (0.5), decibels (0.5) },
    };
    for (const auto& row : rows)
    {
        const auto g = measure (row.cutoff, row.q, row.freq);
        EXPECT_NEAR (decibels (g.highPass), row.highPassDb, 0.01) << row.cutoff << " Hz, Q " << row.q;
        EXPECT_NEAR (decibels (g.bandPass), row.bandPassDb, 0.01) << row.cutoff << " Hz, Q " << row.q;
    }

    EXPECT_NEAR (hpAtCutoffDb, -3.0103, 0.0001);

    for (double freq : { 100.0, 250.0, 4000.0, 12000.0 })
    {
        const auto g = measure (1000.0, std::sqrt (0.5), freq);
        const auto e = expected (1000.0, std::sqrt (0.5), freq);
        EXPECT_NEAR (decibels (g.highPass), decibels (e.highPass), 0.02) << freq << " Hz";
        EXPECT_NEAR (decibels (g.bandPass), decibels (e.bandPass), 0.02) << freq << " Hz";
    }

    // Two octaves below a Butterworth cutoff: (1/4)^2 / sqrt ((1 - 1/16)^2 + 1/8) is -24.10 dB, and
    // the prewarping moves 250 Hz by a hair.
    EXPECT_NEAR (decibels (measure (1000.0, std::sqrt (0.5), 250.0).highPass), -24.10, 0.05);
}
