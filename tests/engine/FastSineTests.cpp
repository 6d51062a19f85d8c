// The tone's sine against the C library's sinf: every float from 0 to 8 (the tone's phase stays
// between 0 and 2 pi) on the path this machine runs, and a dense share of them on the portable
// path, then the inputs that are handed to the library.

#include "FastSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VEXO_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEXO_SANITIZED_BUILD 1
#endif
#endif

namespace
{
    // The sanitizer trees check memory and undefined behaviour, not the arithmetic, which is the
    // same in every build: there every 16th float is enough.
#if VEXO_SANITIZED_BUILD
    constexpr uint32_t sweepStride = 16;
#else
    constexpr uint32_t sweepStride = 1;
#endif

    uint32_t bitsOf (float f)
    {
        uint32_t u;
        std::memcpy (&u, &f, sizeof (u));
        return u;
    }

    float fromBits (uint32_t u)
    {
        float f;
        std::memcpy (&f, &u, sizeof (f));
        return f;
    }

    /** Units in the last place between two floats (of either sign). */
    int64_t ulpDistance (float a, float b)
    {
        const auto ordered = [] (float f) { const auto u = (int64_t) (bitsOf (f) & 0x7fffffffu); return std::signbit (f) ? -u : u; };
        return std::abs (ordered (a) - ordered (b));
    }

    struct Sweep
    {
        int64_t checked = 0, differing = 0, worst = 0;
        float worstInput = 0.0f;
    };

    /** Every stride-th float from 0 to 8, in runs the size of a sub-block plus a ragged one. */
    Sweep sweep (SimdPath path, uint32_t stride)
    {
        Sweep s;
        const uint32_t last = bitsOf (8.0f);
        std::vector<float> in, out;
        for (uint32_t u = 0; u <= last;)
        {
            in.clear();
            for (int i = 0; i < 4099 && u <= last; ++i, u += stride)
                in.push_back (fromBits (u));
            out = in;
            for (size_t start = 0; start < out.size(); start += 32)
                FastSine::sinInPlace (out.data() + start, (int) std::min<size_t> (32, out.size() - start), path);

            for (size_t i = 0; i < in.size(); ++i)
            {
                const int64_t d = ulpDistance (out[i], std::sin (in[i]));
                ++s.checked;
                s.differing += d != 0 ? 1 : 0;
                if (d > s.worst)
                {
                    s.worst = d;
                    s.worstInput = in[i];
                }
            }
        }
        return s;
    }
}

TEST (FastSine, WithinOneUlpOfTheLibraryForEveryPhase)
{
    // The path this machine runs sees every float, the portable one (when it is not that path)
    // every seventh (sixteen times sparser in the sanitizer trees).
    std::vector<std::pair<SimdPath, uint32_t>> runs { { SimdDispatch::best(), sweepStride } };
    if (SimdDispatch::best() != SimdPath::portable)
        runs.push_back ({ SimdPath::portable, 7u * sweepStride });

    for (auto [path, stride] : runs)
    {
        const Sweep s = sweep (path, stride);
        EXPECT_LE (s.worst, 1) << "at " << s.worstInput;
        std::printf ("fast sine, %s path: %lld floats from 0 to 8, %lld differ from sinf, by at most %lld ulp\n",
                     path == SimdPath::avx2 ? "AVX2" : "portable", (long long) s.checked, (long long) s.differing,
                     (long long) s.worst);
    }
}

TEST (FastSine, InputsBeyondTheRangeAreTheLibrarysOwn)
{
    // Past 8 in magnitude, NaN and the infinities the library answers; negative phases within
    // range are computed. Runs of every length up to a few lanes, so the ragged end is covered.
    const float inputs[] = { 8.0000005f, -8.0000005f, 9.5f, 1.0e4f, -3.0e38f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                             -0.0f, 0.0f, -1.0f, -7.9f, 1.0e-30f, 3.14159274f, 6.28318548f };
    for (SimdPath path : { SimdPath::portable, SimdPath::avx2 })
    {
        if (! SimdDispatch::isAvailable (path))
            continue;
        for (size_t count = 1; count <= std::size (inputs); ++count)
        {
            std::vector<float> values (inputs, inputs + count);
            FastSine::sinInPlace (values.data(), (int) count, path);
            for (size_t i = 0; i < count; ++i)
            {
                const float expected = std::sin (inputs[i]);
                if (std::isnan (expected))
                    EXPECT_TRUE (std::isnan (values[i])) << inputs[i];
                else if (std::abs (inputs[i]) > 8.0f)
                    EXPECT_EQ (bitsOf (values[i]), bitsOf (expected)) << inputs[i];
                else
                    EXPECT_LE (ulpDistance (values[i], expected), 1) << inputs[i];
            }
        }
    }
}
