/*
 * Replaces a run of floats by their sines, four at a time. The short sinInPlace picks a path and
 * hands over to the long one, which runs either the AVX2 loop or the portable one. Both widen four
 * floats to doubles, reduce and evaluate them, and write the rounded results back. Lanes outside
 * the polynomial's range are then redone one by one with std::sin, from a copy of the input kept
 * for that purpose. Both loops finish a run that is not a multiple of four in the padded tail of
 * sineLoop.
 */
#include "FastSine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if VEXO_AVX2_DISPATCH
#include <immintrin.h>
#endif

namespace
{
    using Floats = float __attribute__ ((vector_size (16)));
    using Ints = int32_t __attribute__ ((vector_size (16)));
    using Doubles = double __attribute__ ((vector_size (32)));
    using Bits = uint64_t __attribute__ ((vector_size (32)));

    constexpr int width = 4;

    // Copies the bytes, so a scalar keeps its bit pattern: 8.0f becomes 0x41000000, where a value
    // cast would give 8.
    template <typename To, typename From>
    To bitCast (From v) noexcept
    {
        static_assert (sizeof (To) == sizeof (From));
        To out;
        std::memcpy (&out, &v, sizeof (out));
        return out;
    }

    /** sin x in double precision for |x| up to 8: x less the nearest multiple k of pi, with pi
        in three parts (the first two of 33 bits, so k times them is exact), then the Taylor
        series of the remainder r (|r| <= pi/2) to the 17th power, and the sign of (-1)^k. The
        error is below 1e-13 of the result. */
    __attribute__ ((always_inline)) inline Doubles sine (Doubles x) noexcept
    {
        constexpr double oneOverPi = 0x1.45f306dc9c883p-2;
        constexpr double pi1 = 0x1.921fb54400000p+1;
        constexpr double pi2 = 0x1.0b4611a600000p-33;
        constexpr double pi3 = 0x1.3198a2e037073p-68;
        constexpr double roundingShift = 0x1.8p52;

        // The sum lands where doubles are one apart, so it rounds to a whole number, and
        // subtracting the shift again leaves k. For x = 4, x / pi is 1.27, k is 1, r is 0.858 and
        // sin r is 0.757; k is odd, so the result is -0.757. Maths options that let the compiler
        // cancel the two steps would break this.
        const Doubles shifted = x * oneOverPi + roundingShift;
        const Doubles k = shifted - roundingShift;
        // The shift itself is even, so the lowest bit of the sum is the parity of k, for negative
        // k too. Moved to bit 63 it lines up with the sign of a double.
        const Bits odd = (bitCast<Bits> (shifted) & 1) << 63;

        const Doubles r = ((x - k * pi1) - k * pi2) - k * pi3;
        const Doubles r2 = r * r;

        // 1/3! ... 1/17!, alternating in sign.
        const Doubles s = r + r * r2 * (-0x1.5555555555555p-3 + r2 * (0x1.1111111111111p-7 + r2 * (-0x1.a01a01a01a01ap-13 + r2 * (0x1.71de3a556c734p-19 + r2 * (-0x1.ae64567f544e4p-26 + r2 * (0x1.6124613a86d09p-33 + r2 * (-0x1.ae7f3e733b81fp-41 + r2 * 0x1.952c77030ad4ap-49)))))));
        return bitCast<Doubles> (bitCast<Bits> (s) ^ odd);
    }

    /** Four values in place. Returns a bit for each lane the library must take, and x. */
    __attribute__ ((always_inline)) inline int sineFour (float* values, Floats& x) noexcept
    {
        // The copy must be taken before the results overwrite values, since the callers pass x to
        // std::sin for the flagged lanes.
        std::memcpy (&x, values, sizeof (x));
        const Floats y = __builtin_convertvector(sine (__builtin_convertvector(x, Doubles)), Floats);
        std::memcpy (values, &y, sizeof (y));

        // With the sign bit cleared, floats order like their integer patterns, and infinity and
        // NaN lie above 8, so one integer comparison catches them as well. Exactly 8 stays with
        // the polynomial.
        const Ints outside = ~((bitCast<Ints> (x) & INT32_MAX) <= bitCast<int32_t> (8.0f));
        // A true lane is all ones, so each mask picks out that lane's own bit: lanes 1 and 3
        // outside give 2 + 8 = 10.
        return (outside[0] & 1) | (outside[1] & 2) | (outside[2] & 4) | (outside[3] & 8);
    }

    __attribute__ ((always_inline)) inline void sineLoop (float* values, int count) noexcept
    {
        int i = 0;
        Floats x;
        for (; i + width <= count; i += width)
            if (const int outside = sineFour (values + i, x); outside != 0)
                for (int lane = 0; lane < width; ++lane)
                    if ((outside & (1 << lane)) != 0)
                        values[i + lane] = std::sin (x[lane]);

        // One to three values are left. They go through a zero-padded copy, so nothing past count
        // is read or written; the padding is in range and is not copied back. With count = 10 this
        // handles values 8 and 9.
        if (i < count)
        {
            float rest[width] = {};
            for (int j = i; j < count; ++j)
                rest[j - i] = values[j];
            const int outside = sineFour (rest, x);
            for (int j = i; j < count; ++j)
                values[j] = (outside & (1 << (j - i))) != 0 ? std::sin (x[j - i]) : rest[j - i];
        }
    }

    void sinePortable (float* values, int count) noexcept
    {
        sineLoop (values, count);
    }

#if VEXO_AVX2_DISPATCH
    /** sine() in AVX2 instructions, operation for operation. */
    VEXO_TARGET_AVX2 __attribute__ ((always_inline)) inline __m128 sineFourAvx2 (__m128 x) noexcept
    {
        const __m256d xd = _mm256_cvtps_pd (x);
        const __m256d roundingShift = _mm256_set1_pd (0x1.8p52);
        const __m256d shifted = _mm256_add_pd (_mm256_mul_pd (xd, _mm256_set1_pd (0x1.45f306dc9c883p-2)), roundingShift);
        const __m256d k = _mm256_sub_pd (shifted, roundingShift);
        const __m256i odd = _mm256_slli_epi64 (_mm256_and_si256 (_mm256_castpd_si256 (shifted), _mm256_set1_epi64x (1)), 63);

        const __m256d r = _mm256_sub_pd (_mm256_sub_pd (_mm256_sub_pd (xd, _mm256_mul_pd (k, _mm256_set1_pd (0x1.921fb54400000p+1))),
                                                        _mm256_mul_pd (k, _mm256_set1_pd (0x1.0b4611a600000p-33))),
                                         _mm256_mul_pd (k, _mm256_set1_pd (0x1.3198a2e037073p-68)));
        const __m256d r2 = _mm256_mul_pd (r, r);

        // Horner's scheme from the innermost coefficient outwards, grouped as in sine().
        // Regrouping would change the roundings and could make the two paths differ.
        __m256d p = _mm256_mul_pd (r2, _mm256_set1_pd (0x1.952c77030ad4ap-49));
        p = _mm256_mul_pd (r2, _mm256_add_pd (_mm256_set1_pd (-0x1.ae7f3e733b81fp-41), p));
        p = _mm256_mul_pd (r2, _mm256_add_pd (_mm256_set1_pd (0x1.6124613a86d09p-33), p));
        p = _mm256_mul_pd (r2, _mm256_add_pd (_mm256_set1_pd (-0x1.ae64567f544e4p-26), p));
        p = _mm256_mul_pd (r2, _mm256_add_pd (_mm256_set1_pd (0x1.71de3a556c734p-19), p));
        p = _mm256_mul_pd (r2, _mm256_add_pd (_mm256_set1_pd (-0x1.a01a01a01a01ap-13), p));
        p = _mm256_mul_pd (r2, _mm256_add_pd (_mm256_set1_pd (0x1.1111111111111p-7), p));
        p = _mm256_add_pd (_mm256_set1_pd (-0x1.5555555555555p-3), p);
        const __m256d s = _mm256_add_pd (r, _mm256_mul_pd (_mm256_mul_pd (r, r2), p));
        return _mm256_cvtpd_ps (_mm256_xor_pd (s, _mm256_castsi256_pd (odd)));
    }

    VEXO_TARGET_AVX2 void sineAvx2 (float* values, int count) noexcept
    {
        int i = 0;
        for (; i + width <= count; i += width)
        {
            const __m128 x = _mm_loadu_ps (values + i);
            _mm_storeu_ps (values + i, sineFourAvx2 (x));
            // "Not less or equal" is also true for NaN, so NaN is flagged here just as in the
            // integer test of sineFour.
            const __m128 outside = _mm_cmpnle_ps (_mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (INT32_MAX))), _mm_set1_ps (8.0f));
            if (const int mask = _mm_movemask_ps (outside); mask != 0)
                for (int lane = 0; lane < width; ++lane)
                    if ((mask & (1 << lane)) != 0)
                        values[i + lane] = std::sin (x[lane]);
        }
        if (i < count)
            sineLoop (values + i, count - i);
    }
#endif
}

namespace FastSine
{
    void sinInPlace (float* values, int count) noexcept
    {
        sinInPlace (values, count, SimdDispatch::best());
    }

    void sinInPlace (float* values, int count, SimdPath path) noexcept
    {
        // This has to come before the AVX2 call, which would otherwise run instructions the
        // machine may lack. The values stay as they were.
        if (! SimdDispatch::isAvailable (path))
            return;
#if VEXO_AVX2_DISPATCH
        if (path == SimdPath::avx2)
        {
            sineAvx2 (values, count);
            return;
        }
#endif
        sinePortable (values, count);
    }
}
