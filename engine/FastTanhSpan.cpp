/*
 * Applies the saturation curve in place to a run of samples. The short saturate picks a path for
 * the long one, which checks it and runs either the AVX2 loop or the portable pair loop. The AVX2
 * loop scales eight samples, strips their signs and caps them, then sends each half through the
 * double-precision tanh. After rounding to single precision it restores signs and NaN and divides.
 * No state passes from one sample to the next, so a run may be split anywhere.
 */
#include "FastTanhSpan.h"

#include "FastTanh.h"
#include "SimdDispatch.h"

#include <cstdint>

#if VEXO_AVX2_DISPATCH
#include <immintrin.h>
#endif

namespace
{
    constexpr int width = 8; // floats in an AVX2 register

    /** Two samples at a time through the per-lane tanh itself: SSE2 has no wider registers. */
    void saturatePortable (float* samples, int count, float scale, float divisor) noexcept
    {
        for (int i = 0; i < count; i += 2)
        {
            // An odd count leaves the last sample without a partner; a zero fills lane B and its
            // result is dropped.
            const float b = i + 1 < count ? samples[i + 1] : 0.0f;
            const Lanes y = FastTanh::tanh (scale * StereoLanes::make (samples[i], b)) / divisor;
            samples[i] = y[0];
            if (i + 1 < count)
                samples[i + 1] = y[1];
        }
    }

#if VEXO_AVX2_DISPATCH
    /** tanh of four capped magnitudes in double precision: the arithmetic of FastTanh::tanh
        operation for operation, so every lane rounds the same way. k sits in the low bits of the
        shifted sum (both lie in [2^52, 2^53), one apart per unit); it is never negative, so
        (k >> 5) << 52 is k with its low five bits cleared, shifted by 47. */
    VEXO_TARGET_AVX2 __attribute__ ((always_inline)) inline __m256d tanhOfMagnitudeAvx2 (__m256d a) noexcept
    {
        using namespace FastTanh::detail;
        const __m256d one = _mm256_set1_pd (1.0);
        const __m256d shift = _mm256_set1_pd (roundingShift);

        const __m256d y = _mm256_mul_pd (_mm256_set1_pd (2.0), a);
        // For a = 1, y is 2 and y * 32 / ln 2 is 92.3, so k is 92 and r is 0.0072. The table gives
        // 2^(28/32) = 1.834, and 92 >> 5 = 2 scales it by 4; times e^r that is 7.389, and 6.389 /
        // 8.389 = 0.7616.
        const __m256d shifted = _mm256_add_pd (_mm256_mul_pd (y, _mm256_set1_pd (thirtyTwoOverLn2)), shift);
        const __m256d kd = _mm256_sub_pd (shifted, shift);
        // The cap keeps k at 877 or below, and the high part ends in enough zero bits for k times
        // it to be exact. The low part then supplies the remaining digits.
        const __m256d r = _mm256_sub_pd (_mm256_sub_pd (y, _mm256_mul_pd (kd, _mm256_set1_pd (ln2Over32High))),
                                         _mm256_mul_pd (kd, _mm256_set1_pd (ln2Over32Low)));

        __m256d p = _mm256_mul_pd (r, _mm256_set1_pd (taylor[5]));
        p = _mm256_mul_pd (r, _mm256_add_pd (_mm256_set1_pd (taylor[4]), p));
        p = _mm256_mul_pd (r, _mm256_add_pd (_mm256_set1_pd (taylor[3]), p));
        p = _mm256_mul_pd (r, _mm256_add_pd (_mm256_set1_pd (taylor[2]), p));
        p = _mm256_mul_pd (r, _mm256_add_pd (_mm256_set1_pd (taylor[1]), p));
        p = _mm256_add_pd (_mm256_set1_pd (taylor[0]), p);

        const __m256i k = _mm256_sub_epi64 (_mm256_castpd_si256 (shifted), _mm256_castpd_si256 (shift));
        // Entries are fetched as raw 64-bit integers, because the exponent is added to their bits
        // before they are used as doubles. The mask keeps the index within the 32 entries.
        const __m256i table = _mm256_i64gather_epi64 (reinterpret_cast<const long long*> (exp2Fractions),
                                                      _mm256_and_si256 (k, _mm256_set1_epi64x (31)), 8);
        const __m256i exponent = _mm256_slli_epi64 (_mm256_andnot_si256 (_mm256_set1_epi64x (31), k), 47);
        const __m256d e = _mm256_mul_pd (_mm256_castsi256_pd (_mm256_add_epi64 (table, exponent)), p);

        const __m256d t = _mm256_div_pd (_mm256_sub_pd (e, one), _mm256_add_pd (e, one));
        // Near zero e is so close to 1 that e - 1 keeps few correct digits, so these lanes return
        // a unchanged.
        const __m256d tiny = _mm256_cmp_pd (a, _mm256_set1_pd (tinyLimit), _CMP_LT_OQ);
        return _mm256_blendv_pd (t, a, tiny);
    }

    /** Eight samples: y <- tanh (scale y) / divisor, lane for lane as Saturation::process. */
    VEXO_TARGET_AVX2 __attribute__ ((always_inline)) inline __m256 saturateEightAvx2 (__m256 y, __m256 scale, __m256 divisor) noexcept
    {
        const __m256 x = _mm256_mul_ps (scale, y);
        const __m256 ax = _mm256_and_ps (x, _mm256_castsi256_ps (_mm256_set1_epi32 (INT32_MAX)));
        const __m256 cap = _mm256_set1_ps (FastTanh::detail::cap);
        // The ordered comparison is false for NaN, so NaN takes the cap along with infinity and
        // large values. That bounds k for the exponent arithmetic below.
        const __m256 capped = _mm256_blendv_ps (cap, ax, _mm256_cmp_ps (ax, cap, _CMP_LT_OQ));

        const __m128 low = _mm256_cvtpd_ps (tanhOfMagnitudeAvx2 (_mm256_cvtps_pd (_mm256_castps256_ps128 (capped))));
        const __m128 high = _mm256_cvtpd_ps (tanhOfMagnitudeAvx2 (_mm256_cvtps_pd (_mm256_extractf128_ps (capped, 1))));
        const __m256 magnitude = _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);

        const __m256 sign = _mm256_and_ps (x, _mm256_castsi256_ps (_mm256_set1_epi32 (INT32_MIN)));
        // The magnitude has a clear sign bit, so OR is enough to give it the sign of x. NaN lanes,
        // computed from the cap until now, get x back.
        const __m256 t = _mm256_blendv_ps (_mm256_or_ps (magnitude, sign), x, _mm256_cmp_ps (x, x, _CMP_UNORD_Q));
        // A true division, as in the portable path; multiplying by a reciprocal could round
        // differently.
        return _mm256_div_ps (t, divisor);
    }

    VEXO_TARGET_AVX2 void saturateAvx2 (float* samples, int count, float scale, float divisor) noexcept
    {
        const __m256 scales = _mm256_set1_ps (scale), divisors = _mm256_set1_ps (divisor);
        int i = 0;
        for (; i + width <= count; i += width)
            _mm256_storeu_ps (samples + i, saturateEightAvx2 (_mm256_loadu_ps (samples + i), scales, divisors));

        if (const int rest = count - i; rest > 0)
        {
            // The aligned load and store below require this alignment. With count = 19 the last
            // three samples are padded with zeros and take the same eight-lane route, so a
            // sample's result does not depend on its place in the run.
            alignas (32) float tail[width] = {};
            for (int j = 0; j < rest; ++j)
                tail[j] = samples[i + j];
            _mm256_store_ps (tail, saturateEightAvx2 (_mm256_load_ps (tail), scales, divisors));
            for (int j = 0; j < rest; ++j)
                samples[i + j] = tail[j];
        }
    }
#endif
}

namespace FastTanhSpan
{
    void saturate (float* samples, int count, float scale, float divisor) noexcept
    {
        saturate (samples, count, scale, divisor, SimdDispatch::best());
    }

    void saturate (float* samples, int count, float scale, float divisor, SimdPath path) noexcept
    {
        // An unavailable path leaves the samples unprocessed instead of falling back to the
        // portable loop.
        if (! SimdDispatch::isAvailable (path))
            return;
#if VEXO_AVX2_DISPATCH
        if (path == SimdPath::avx2)
        {
            saturateAvx2 (samples, count, scale, divisor);
            return;
        }
#endif
        saturatePortable (samples, count, scale, divisor);
    }
}
