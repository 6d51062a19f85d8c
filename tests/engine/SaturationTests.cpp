// The saturation curve at full drive and its bypass.

#include "engine/Saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

TEST (Saturation, FullDriveCurveAndTheBypass)
{
    // At full drive the curve expected is tanh (9 x) / tanh (9); dividing by tanh (9) is what maps
    // +1 and -1 onto themselves.
    const auto s = Saturation::forDrive (1.0f);
    EXPECT_TRUE (s.isActive());
    EXPECT_NEAR (s.process (0.5f), (float) (std::tanh (4.5) / std::tanh (9.0)), 2.0e-7f);
    EXPECT_NEAR (s.process (0.5f), 0.99975f, 1.0e-5f);
    EXPECT_FLOAT_EQ (s.process (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (s.process (-1.0f), -1.0f);

    // A drive of exactly 0.001 still counts as bypassed, 0.0011 is already active.
    EXPECT_FALSE (Saturation::forDrive (0.001f).isActive());
    EXPECT_TRUE (Saturation::forDrive (0.0011f).isActive());
}
