#include "SineSpan.h"

#include <cmath>
#include <math.h>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if VEXO_AVX2_DISPATCH
#include <immintrin.h>
#endif

namespace
{
    void sinePortable (float* values, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            values[i] = std::sin (values[i]);
    }

#if VEXO_AVX2_DISPATCH
    // glibc's sinf (its FMA build, sysdeps/ieee754/flt-32/s_sinf.c with x86's sincosf_poly.h)
    // in double precision: n is the nearest quarter turn, r = x - n pi/2 in one fused step, then
    // the sine polynomial in r for even n and the cosine polynomial for odd n, negated when n & 2.
    // Its table's second half is the first negated, which the final sign flip gives exactly.
    constexpr double quarterTurnsScaled = 0x1.45f306dc9c883p+23; // 2^24 * 2 / pi
    constexpr double quarterTurn = 0x1.921fb54442d18p+0;         // pi / 2
    constexpr double s1 = -0x1.555545995a603p-3, s2 = 0x1.1107605230bc4p-7, s3 = -0x1.994eb3774cf24p-13;
    constexpr double c0 = 1.0, c1 = -0x1.ffffffd0c621cp-2, c2 = 0x1.55553e1068f19p-5;
    constexpr double c3 = -0x1.6c087e89a359dp-10, c4 = 0x1.99343027bf8c3p-16;

    // Below 2^-12 the library returns x itself; from 120 on it takes a slow reduction this copy
    // leaves to the library.
    constexpr uint32_t tinyBits = 0x39800000u, largeBits = 0x42f00000u;

    /** Both polynomials of four values, rounded to float, and each one's quarter turn n. */
    struct FourPolynomials
    {
        __m128 sine, cosine;
        __m128i n;
    };

    __attribute__ ((target ("avx2,fma"))) inline FourPolynomials polynomialsOfFour (__m128 y) noexcept
    {
        const __m256d x = _mm256_cvtps_pd (y);
        const __m128i t = _mm256_cvttpd_epi32 (_mm256_mul_pd (x, _mm256_set1_pd (quarterTurnsScaled)));
        const __m128i n = _mm_srai_epi32 (_mm_add_epi32 (t, _mm_set1_epi32 (0x800000)), 24);
        const __m256d r = _mm256_fnmadd_pd (_mm256_cvtepi32_pd (n), _mm256_set1_pd (quarterTurn), x);
        const __m256d r2 = _mm256_mul_pd (r, r);

        const __m256d r3 = _mm256_mul_pd (r2, r);
        const __m256d r5 = _mm256_mul_pd (r2, r3);
        const __m256d sineHead = _mm256_fmadd_pd (r3, _mm256_set1_pd (s1), r);
        const __m256d sineTail = _mm256_fmadd_pd (r2, _mm256_set1_pd (s3), _mm256_set1_pd (s2));
        const __m256d sine = _mm256_fmadd_pd (sineTail, r5, sineHead);

        const __m256d r4 = _mm256_mul_pd (r2, r2);
        const __m256d r6 = _mm256_mul_pd (r2, r4);
        const __m256d cosineHead = _mm256_fmadd_pd (r2, _mm256_set1_pd (c1), _mm256_set1_pd (c0));
        const __m256d cosineTail = _mm256_fmadd_pd (r2, _mm256_set1_pd (c4), _mm256_set1_pd (c3));
        const __m256d cosine = _mm256_fmadd_pd (cosineTail, r6, _mm256_fmadd_pd (r4, _mm256_set1_pd (c2), cosineHead));

        return { _mm256_cvtpd_ps (sine), _mm256_cvtpd_ps (cosine), n };
    }

    /** Eight values: the double-precision work four at a time, the choice of polynomial, the
        sign and the tiny values on all eight at once. */
    __attribute__ ((target ("avx2,fma"))) inline __m256 sineOfEight (__m256 y) noexcept
    {
        const FourPolynomials low = polynomialsOfFour (_mm256_castps256_ps128 (y));
        const FourPolynomials high = polynomialsOfFour (_mm256_extractf128_ps (y, 1));
        const __m256 sine = _mm256_insertf128_ps (_mm256_castps128_ps256 (low.sine), high.sine, 1);
        const __m256 cosine = _mm256_insertf128_ps (_mm256_castps128_ps256 (low.cosine), high.cosine, 1);
        const __m256i n = _mm256_inserti128_si256 (_mm256_castsi128_si256 (low.n), high.n, 1);

        const __m256i odd = _mm256_slli_epi32 (n, 31);
        const __m256i negate = _mm256_slli_epi32 (_mm256_srli_epi32 (n, 1), 31);
        const __m256 chosen = _mm256_blendv_ps (sine, cosine, _mm256_castsi256_ps (odd));
        const __m256 result = _mm256_xor_ps (chosen, _mm256_castsi256_ps (negate));

        const __m256i magnitude = _mm256_and_si256 (_mm256_castps_si256 (y), _mm256_set1_epi32 (INT32_MAX));
        const __m256i tiny = _mm256_cmpgt_epi32 (_mm256_set1_epi32 ((int32_t) tinyBits), magnitude);
        return _mm256_blendv_ps (result, y, _mm256_castsi256_ps (tiny));
    }

    /** Whether any of the eight is 120 or more in magnitude, or not finite. */
    __attribute__ ((target ("avx2,fma"))) inline bool anyLarge (__m256 y) noexcept
    {
        const __m256i magnitude = _mm256_and_si256 (_mm256_castps_si256 (y), _mm256_set1_epi32 (INT32_MAX));
        const __m256i large = _mm256_cmpgt_epi32 (magnitude, _mm256_set1_epi32 ((int32_t) largeBits - 1));
        return _mm256_movemask_ps (_mm256_castsi256_ps (large)) != 0;
    }

    __attribute__ ((target ("avx2,fma"))) inline void sineOfEightInPlace (float* eight) noexcept
    {
        const __m256 y = _mm256_loadu_ps (eight);
        if (anyLarge (y))
            sinePortable (eight, 8);
        else
            _mm256_storeu_ps (eight, sineOfEight (y));
    }

    __attribute__ ((target ("avx2,fma"))) void sineFast (float* values, int count) noexcept
    {
        constexpr int width = 8;
        int i = 0;
        for (; i + width <= count; i += width)
            sineOfEightInPlace (values + i);

        if (const int rest = count - i; rest > 0)
        {
            float tail[width] = {};
            std::memcpy (tail, values + i, sizeof (float) * (size_t) rest);
            sineOfEightInPlace (tail);
            std::memcpy (values + i, tail, sizeof (float) * (size_t) rest);
        }
    }

    /** Values across every branch of the library's sine up to 2 pi, where the tone's phase
        lies: each side of the tiny limit, of 0.75 and of every quarter turn, a spread between,
        and five where this sine rounds otherwise than the correctly rounded one does (as it
        does for about 1 value in 120), so a library with another sine is caught. */
    bool fastCopyMatchesLibrary() noexcept
    {
        constexpr int spread = 2048, others = 6 * 4 + 5;
        float values[spread + others];
        int count = 0;
        for (int i = 0; i < spread; ++i)
            values[count++] = 6.2831855f * (float) i / (float) spread + 1.0e-4f * (float) (i % 7);
        for (float edge : { 0.000244140625f, 0.75f, 0.785398163f, 2.35619449f, 3.92699082f, 5.49778714f })
        {
            values[count++] = std::nextafter (edge, 0.0f);
            values[count++] = edge;
            values[count++] = std::nextafter (edge, 10.0f);
            values[count++] = -edge;
        }
        for (float misrounded : { 0.50000149f, 1.00000596f, 2.50013733f, 4.00288057f, 5.80000877f })
            values[count++] = misrounded;

        float fast[spread + others];
        std::memcpy (fast, values, sizeof (values));
        sineFast (fast, count);
        // Through a pointer the compiler cannot see through, so the reference is the library's
        // sine at run time and never one folded while compiling.
        float (*volatile librarySine) (float) = ::sinf;
        for (int i = 0; i < count; ++i)
        {
            const float expected = librarySine (values[i]);
            if (std::memcmp (&expected, &fast[i], sizeof (float)) != 0)
                return false;
        }
        return true;
    }

    bool machineTakesFastCopy() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0 && fastCopyMatchesLibrary();
    }

    // Settled when the library loads, as the SIMD path is: read before that, it is false and
    // the library's own sine runs, which gives the same values.
    const bool fastCopy = machineTakesFastCopy();
#endif
}

namespace SineSpan
{
    void sine (float* values, int count, SimdPath path) noexcept
    {
#if VEXO_AVX2_DISPATCH
        if (path == SimdPath::avx2 && fastCopy)
        {
            sineFast (values, count);
            return;
        }
#endif
        (void) path;
        sinePortable (values, count);
    }

    bool hasFastCopy() noexcept
    {
#if VEXO_AVX2_DISPATCH
        return fastCopy;
#else
        return false;
#endif
    }
}
