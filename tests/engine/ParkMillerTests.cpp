// The noise generators: the first value after a reset, the fast reduction, and the sub-block fill.

#include "engine/ParkMiller.h"
#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace EngineTestSignals;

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
