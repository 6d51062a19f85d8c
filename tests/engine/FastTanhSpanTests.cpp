// The saturation pass over a whole run of samples, on every path the machine has.

#include "EngineTestSignals.h"
#include "engine/FastTanhSpan.h"
#include "engine/Saturation.h"
#include "engine/SimdDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using EngineTestSignals::bitsOf;
using EngineTestSignals::fromBits;

// The saturation pass runs along the interleaved sub-block eight samples at a time, on the AVX2
// path where the machine has it. Both paths must give every sample exactly the per-lane result,
// whatever the drive, the run's length (the tail is padded) and the values in it.
class FastTanhSpanPaths : public ::testing::TestWithParam<SimdPath>
{
};

TEST_P (FastTanhSpanPaths, MatchTheLanesBitForBit)
{
    const SimdPath path = GetParam();
    if (! SimdDispatch::isAvailable (path))
        GTEST_SKIP() << "this machine cannot run this path";

    std::vector<float> input;
    for (uint32_t u = 0; u <= bitsOf (9.6f); u += 4093)
        input.push_back (input.size() % 2 == 0 ? fromBits (u) : -fromBits (u));
    for (float special : { 0.0f, -0.0f, 1.0e-40f, -1.0e-40f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 2.4e-7f, -0.0625f })
        input.push_back (special);

    for (float drive : { 0.002f, 0.1f, 0.45f, 1.0f, 1.5f })
    {
        const Saturation s = Saturation::forDrive (drive);
        for (int count : { 1, 7, 8, 9, 64, (int) input.size() })
        {
            std::vector<float> span (input.begin(), input.begin() + count);
            FastTanhSpan::saturate (span.data(), count, s.scale, s.normaliser, path);
            for (int i = 0; i < count; ++i)
            {
                const float expected = s.process (input[(size_t) i]);
                if (bitsOf (span[(size_t) i]) != bitsOf (expected) && ! (std::isnan (expected) && std::isnan (span[(size_t) i])))
                {
                    ADD_FAILURE() << "drive " << drive << ", count " << count << ": " << input[(size_t) i] << " gives "
                                  << span[(size_t) i] << ", not " << expected;
                    return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryPath, FastTanhSpanPaths, ::testing::Values (SimdPath::portable, SimdPath::avx2),
                          [] (const ::testing::TestParamInfo<SimdPath>& each) { return std::string (each.param == SimdPath::avx2 ? "Avx2" : "Portable"); });
