// The sine over a run of values, on every path the machine has, against the C library's.

#include "EngineTestSignals.h"
#include "engine/SimdDispatch.h"
#include "engine/SineSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using EngineTestSignals::bitsOf;
using EngineTestSignals::fromBits;

namespace
{
    /** Runs the values through the path in spans of `span` and reports the first that differs
        from std::sin in any bit (two NaNs count as equal). */
    void expectLibrarySine (const std::vector<float>& input, SimdPath path, int span = 32)
    {
        std::vector<float> out = input;
        for (size_t i = 0; i < out.size(); i += (size_t) span)
            SineSpan::sine (out.data() + i, (int) std::min ((size_t) span, out.size() - i), path);

        for (size_t i = 0; i < input.size(); ++i)
        {
            const float expected = std::sin (input[i]);
            if (bitsOf (out[i]) != bitsOf (expected) && ! (std::isnan (expected) && std::isnan (out[i])))
            {
                ADD_FAILURE() << "sin (" << input[i] << ", bits " << std::hex << bitsOf (input[i]) << ") gives "
                              << out[i] << ", not " << expected;
                return;
            }
        }
    }
}

TEST (SineSpan, Avx2PathMatchesTheLibraryOnEveryPhaseOfTheTone)
{
    // The tone's phase lies between 0 and 2 pi: every float there, in runs of a sub-block. (The
    // portable path is the library's sine itself.)
    const SimdPath path = SimdPath::avx2;
    if (! SineSpan::hasFastCopy())
        GTEST_SKIP() << "this machine takes the library's sine on every path";

    constexpr uint32_t chunk = 1u << 22;
    const uint32_t last = bitsOf (6.2831855f);
    std::vector<float> input;
    for (uint32_t begin = 0; begin <= last; begin += chunk)
    {
        input.clear();
        for (uint32_t u = begin; u <= last && u - begin < chunk; ++u)
            input.push_back (fromBits (u));
        expectLibrarySine (input, path);
        if (HasFailure())
            return;
    }
}

class SineSpanPaths : public ::testing::TestWithParam<SimdPath>
{
};

TEST_P (SineSpanPaths, MatchesTheLibraryElsewhereAndOnSpecialValues)
{
    // Negative values, values up to and past 120 (where the library's slow reduction starts),
    // the tiny limit, zeros, subnormals and non-finite values, in runs of every length the
    // tail handles.
    const SimdPath path = GetParam();
    if (! SimdDispatch::isAvailable (path))
        GTEST_SKIP() << "this machine cannot run this path";

    std::vector<float> input;
    for (uint32_t u = 0; u <= bitsOf (200.0f); u += 997)
    {
        input.push_back (fromBits (u));
        input.push_back (-fromBits (u));
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : { 0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 0.000244140625f, std::nextafter (0.000244140625f, 0.0f), 0.75f,
                     std::nextafter (0.75f, 0.0f), 120.0f, std::nextafter (120.0f, 0.0f), -120.0f, 3.14159274f, 1.57079637f,
                     4.71238899f, 6.28318548f, 1.0e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN() })
        input.push_back (v);

    for (int span : { 1, 3, 7, 8, 9, 15, 32 })
    {
        SCOPED_TRACE (testing::Message() << "runs of " << span);
        expectLibrarySine (input, path, span);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryPath, SineSpanPaths, ::testing::Values (SimdPath::portable, SimdPath::avx2),
                          [] (const ::testing::TestParamInfo<SimdPath>& each) { return std::string (each.param == SimdPath::avx2 ? "Avx2" : "Portable"); });
