#pragma once

#include "StereoLanes.h"

#include <cstdint>
#include <cstring>

/** tanh for single-precision samples, evaluated in double precision and rounded once, so it
    lands within the rounding error of the C library's tanhf (a test sweeps every input it can
    get) at a fraction of the cost: e^(2|x|) comes from a table of 2^(j/32) and a short
    polynomial, for both channels at once and without a branch. */
namespace FastTanh
{
    namespace detail
    {
        /** 2^(j/32) for j = 0..31. */
        alignas (64) inline constexpr double exp2Fractions[32] = {
            0x1.0000000000000p+0,
            0x1.059b0d3158574p+0,
            0x1.0b5586cf9890fp+0,
            0x1.11301d0125b51p+0,
            0x1.172b83c7d517bp+0,
            0x1.1d4873168b9aap+0,
            0x1.2387a6e756238p+0,
            0x1.29e9df51fdee1p+0,
            0x1.306fe0a31b715p+0,
            0x1.371a7373aa9cbp+0,
            0x1.3dea64c123422p+0,
            0x1.44e086061892dp+0,
            0x1.4bfdad5362a27p+0,
            0x1.5342b569d4f82p+0,
            0x1.5ab07dd485429p+0,
            0x1.6247eb03a5585p+0,
            0x1.6a09e667f3bcdp+0,
            0x1.71f75e8ec5f74p+0,
            0x1.7a11473eb0187p+0,
            0x1.82589994cce13p+0,
            0x1.8ace5422aa0dbp+0,
            0x1.93737b0cdc5e5p+0,
            0x1.9c49182a3f090p+0,
            0x1.a5503b23e255dp+0,
            0x1.ae89f995ad3adp+0,
            0x1.b7f76f2fb5e47p+0,
            0x1.c199bdd85529cp+0,
            0x1.cb720dcef9069p+0,
            0x1.d5818dcfba487p+0,
            0x1.dfc97337b9b5fp+0,
            0x1.ea4afa2a490dap+0,
            0x1.f50765b6e4540p+0,
        };

        // The constants of the reduction e^(2|x|) = 2^(k/32) e^r, shared by every path that
        // evaluates it, so the lanes of each round the same way.
        inline constexpr float cap = 9.5f;           // from here on tanh rounds to 1
        inline constexpr double tinyLimit = 0x1p-20; // below this tanh rounds to x itself
        inline constexpr double thirtyTwoOverLn2 = 0x1.71547652b82fep+5;
        inline constexpr double ln2Over32High = 0x1.62e42fefa0000p-6;
        inline constexpr double ln2Over32Low = 0x1.cf79abc9e3b3ap-45;
        inline constexpr double roundingShift = 0x1.8p52;                                          // adding it rounds to an integer
        inline constexpr double taylor[6] = { 1.0, 1.0, 0.5, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0 }; // e^r
    }

    using DoubleLanes = double __attribute__ ((vector_size (16)));
    using DoubleMask = int64_t __attribute__ ((vector_size (16)));

    /** tanh of lanes A and B (the upper lanes come out 0). */
    inline Lanes tanh (Lanes x) noexcept
    {
        // From 9.5 on the result rounds to 1; capping there keeps the exponent in range.
        const Lanes ax = StereoLanes::abs (x);
        const LaneMask inRange = ax < detail::cap;
        const Lanes capped = (Lanes) (((LaneMask) ax & inRange) | ((LaneMask) StereoLanes::broadcast (detail::cap) & ~inRange));
        // clang-format off: clang-format 14 and 19 disagree on the space after this builtin
        const DoubleLanes a = __builtin_convertvector(__builtin_shufflevector (capped, capped, 0, 1), DoubleLanes);
        // clang-format on

        // e = e^(2|x|) = 2^(k/32) e^r with |r| <= ln 2 / 64, then tanh = (e - 1) / (e + 1).
        using namespace detail;
        const DoubleLanes y = 2.0 * a;
        const DoubleLanes kd = (y * thirtyTwoOverLn2 + roundingShift) - roundingShift;
        const DoubleLanes r = (y - kd * ln2Over32High) - kd * ln2Over32Low;
        const DoubleLanes p = taylor[0] + r * (taylor[1] + r * (taylor[2] + r * (taylor[3] + r * (taylor[4] + r * taylor[5]))));

        // 2^(k/32) from the table, scaled by adding k / 32 to its exponent field.
        const auto k0 = (int) kd[0], k1 = (int) kd[1];
        uint64_t bits[2];
        std::memcpy (&bits[0], &detail::exp2Fractions[k0 & 31], sizeof (uint64_t));
        std::memcpy (&bits[1], &detail::exp2Fractions[k1 & 31], sizeof (uint64_t));
        bits[0] += (uint64_t) (k0 >> 5) << 52;
        bits[1] += (uint64_t) (k1 >> 5) << 52;
        DoubleLanes scale;
        std::memcpy (&scale, bits, sizeof (scale));
        const DoubleLanes e = scale * p;

        // Below 2^-20 tanh rounds to x itself, while e - 1 would have lost the digits that matter.
        const DoubleMask tiny = a < tinyLimit;
        const DoubleLanes t = (DoubleLanes) (((DoubleMask) a & tiny) | ((DoubleMask) ((e - 1.0) / (e + 1.0)) & ~tiny));

        // Round once to single precision, give the result the sign of x, and let NaN through.
        using Pair = float __attribute__ ((vector_size (8)));
        // clang-format off
        const Pair magnitude = __builtin_convertvector(t, Pair);
        // clang-format on
        const LaneMask sign = (LaneMask) x & LaneMask { INT32_MIN, INT32_MIN, 0, 0 };
        const Lanes result = (Lanes) ((LaneMask) __builtin_shufflevector (magnitude, Pair {}, 0, 1, 2, 3) | sign);
        const LaneMask nan = x != x;
        return (Lanes) (((LaneMask) result & ~nan) | ((LaneMask) x & nan));
    }

    inline float tanh (float x) noexcept
    {
        return tanh (StereoLanes::broadcast (x))[0];
    }
}
