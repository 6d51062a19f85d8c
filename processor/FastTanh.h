#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** tanh for single-precision samples, evaluated in double precision and rounded once, so it
    lands within the rounding error of the C library's tanhf (a test sweeps every input it can
    get) at a fraction of the cost: e^(2|x|) comes from a table of 2^(j/32) and a short
    polynomial, with no call and no branch on the sample's sign. */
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
    }

    inline float tanh (float x) noexcept
    {
        const double ax = std::fabs ((double) x);
        double t;

        if (ax < 0.0625)
        {
            // Taylor series: the first omitted term is below 1e-14 of the result here.
            const double x2 = ax * ax;
            t = ax + ax * x2 * (-1.0 / 3.0 + x2 * (2.0 / 15.0 + x2 * (-17.0 / 315.0 + x2 * (62.0 / 2835.0))));
        }
        else if (ax < 9.5)
        {
            // e = e^(2|x|) = 2^(k/32) e^r with |r| <= ln 2 / 64; then tanh = (e - 1) / (e + 1).
            constexpr double thirtyTwoOverLn2 = 0x1.71547652b82fep+5;
            constexpr double ln2Over32High = 0x1.62e42fefa0000p-6;
            constexpr double ln2Over32Low = 0x1.cf79abc9e3b3ap-45;
            constexpr double roundingShift = 0x1.8p52;

            const double y = 2.0 * ax;
            const double kd = (y * thirtyTwoOverLn2 + roundingShift) - roundingShift;
            const int k = (int) kd;
            const double r = (y - kd * ln2Over32High) - kd * ln2Over32Low;
            const double p = 1.0 + r * (1.0 + r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0)))));
            // Scale 2^(j/32) by 2^(k/32 - j/32) by adding to its exponent field (k >= 0 here).
            uint64_t bits;
            std::memcpy (&bits, &detail::exp2Fractions[k & 31], sizeof (bits));
            bits += (uint64_t) (k >> 5) << 52;
            double scale;
            std::memcpy (&scale, &bits, sizeof (scale));
            const double e = scale * p;
            t = (e - 1.0) / (e + 1.0);
        }
        else if (ax >= 9.5)
        {
            t = 1.0; // tanhf rounds to 1 from about 9.01 on
        }
        else
        {
            return x; // NaN
        }

        return std::copysign ((float) t, x);
    }
}
