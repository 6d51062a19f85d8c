// The per-sample tanh of the saturation against the C library's tanhf, over every input the
// saturation can hand it: d y with d from 1 to 9 and any finite sample, so any float at all.

#include "EngineTestSignals.h"
#include "engine/FastTanh.h"
#include "engine/Saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using EngineTestSignals::bitsOf;
using EngineTestSignals::fromBits;

namespace
{
    /** Distance in units in the last place between two floats of the same sign. */
    int64_t ulpDistance (float a, float b)
    {
        const auto ordered = [] (float f) { const auto u = (int64_t) bitsOf (std::abs (f)); return f < 0.0f ? -u : u; };
        return std::abs (ordered (a) - ordered (b));
    }

    struct Sweep
    {
        int64_t checked = 0, differing = 0, worst = 0;
        float worstInput = 0.0f;

        void check (float x)
        {
            const int64_t d = ulpDistance (FastTanh::tanh (x), std::tanh (x));
            ++checked;
            differing += d != 0 ? 1 : 0;
            if (d > worst)
            {
                worst = d;
                worstInput = x;
            }
        }
    };
}

TEST (FastTanh, WithinTwoUlpOfTheLibraryEverywhere)
{
    Sweep sweep;
    const uint32_t nine = bitsOf (9.6f), infinity = bitsOf (std::numeric_limits<float>::infinity());

    // Densely where the result is not yet 1: every 5th float from 0 to 9.6, both signs in turn.
    for (uint32_t u = 0; u <= nine; u += 5)
        sweep.check ((u / 5) % 2 == 0 ? fromBits (u) : -fromBits (u));
    // Every float of the region near the switch between the series and the exponential.
    for (uint32_t u = bitsOf (0.06f); u <= bitsOf (0.065f); ++u)
        sweep.check (fromBits (u));
    // Sparser where it is 1 anyway, up to and including infinity.
    for (uint32_t u = nine; u < infinity; u += 4099)
        sweep.check (-fromBits (u));
    sweep.check (std::numeric_limits<float>::infinity());
    sweep.check (-std::numeric_limits<float>::infinity());

    EXPECT_LE (sweep.worst, 2) << "at " << sweep.worstInput;
    std::printf ("fast tanh: %lld inputs, %lld differ from tanhf, by at most %lld ulp\n",
                 (long long) sweep.checked, (long long) sweep.differing, (long long) sweep.worst);
}

TEST (FastTanh, SpecialValues)
{
    EXPECT_EQ (bitsOf (FastTanh::tanh (0.0f)), bitsOf (0.0f));
    EXPECT_EQ (bitsOf (FastTanh::tanh (-0.0f)), bitsOf (-0.0f));
    EXPECT_EQ (FastTanh::tanh (1.0e-40f), 1.0e-40f);
    EXPECT_EQ (FastTanh::tanh (std::numeric_limits<float>::max()), 1.0f);
    EXPECT_EQ (FastTanh::tanh (-1.0e30f), -1.0f);
    EXPECT_TRUE (std::isnan (FastTanh::tanh (std::numeric_limits<float>::quiet_NaN())));
}
