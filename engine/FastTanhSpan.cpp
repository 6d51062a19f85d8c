#include "FastTanhSpan.h"

#include "FastTanh.h"
#include "SimdDispatch.h"

#include <cstdint>
#include <cstring>

namespace
{
    using Floats = float __attribute__ ((vector_size (32)));
    using FloatMask = int32_t __attribute__ ((vector_size (32)));
    using Doubles = double __attribute__ ((vector_size (32)));
    using Longs = int64_t __attribute__ ((vector_size (32)));
    using HalfFloats = float __attribute__ ((vector_size (16)));

    constexpr int width = 8;

    template <typename To, typename From>
    To bitCast (From v) noexcept
    {
        static_assert (sizeof (To) == sizeof (From));
        To out;
        std::memcpy (&out, &v, sizeof (out));
        return out;
    }

    /** tanh of capped magnitudes, four at a time, in double precision: the arithmetic of
        FastTanh::tanh step by step, so every lane rounds the same way. */
    __attribute__ ((always_inline)) inline Doubles tanhOfMagnitude (Doubles a) noexcept
    {
        constexpr double thirtyTwoOverLn2 = 0x1.71547652b82fep+5;
        constexpr double ln2Over32High = 0x1.62e42fefa0000p-6;
        constexpr double ln2Over32Low = 0x1.cf79abc9e3b3ap-45;
        constexpr double roundingShift = 0x1.8p52;

        const Doubles y = 2.0 * a;
        const Doubles shifted = y * thirtyTwoOverLn2 + roundingShift;
        const Doubles kd = shifted - roundingShift;
        const Doubles r = (y - kd * ln2Over32High) - kd * ln2Over32Low;
        const Doubles p = 1.0 + r * (1.0 + r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0)))));

        // k sits in the low bits of the shifted sum: both lie in [2^52, 2^53), one apart per unit.
        // It is never negative, so (k >> 5) << 52 is (k with its low five bits cleared) << 47.
        const Longs k = bitCast<Longs> (shifted) - bitCast<int64_t> (roundingShift);
        Longs table;
        for (int lane = 0; lane < 4; ++lane)
            std::memcpy (&table[lane], &FastTanh::detail::exp2Fractions[k[lane] & 31], sizeof (int64_t));
        const Doubles e = bitCast<Doubles> (table + ((k & ~int64_t (31)) << 47)) * p;

        const Longs tiny = a < 0x1p-20;
        return bitCast<Doubles> ((bitCast<Longs> (a) & tiny) | (bitCast<Longs> ((e - 1.0) / (e + 1.0)) & ~tiny));
    }

    /** Eight samples: y <- tanh (scale y) / divisor, lane for lane as Saturation::process. */
    __attribute__ ((always_inline)) inline Floats saturateEight (Floats y, float scale, float divisor) noexcept
    {
        const Floats x = scale * y;
        const Floats ax = bitCast<Floats> (bitCast<FloatMask> (x) & INT32_MAX);
        const FloatMask inRange = ax < 9.5f;
        const Floats capped = bitCast<Floats> ((bitCast<FloatMask> (ax) & inRange)
                                               | (bitCast<FloatMask> (Floats {} + 9.5f) & ~inRange));

        const Doubles low = tanhOfMagnitude (__builtin_convertvector(__builtin_shufflevector (capped, capped, 0, 1, 2, 3), Doubles));
        const Doubles high = tanhOfMagnitude (__builtin_convertvector(__builtin_shufflevector (capped, capped, 4, 5, 6, 7), Doubles));
        const HalfFloats lowFloats = __builtin_convertvector(low, HalfFloats);
        const HalfFloats highFloats = __builtin_convertvector(high, HalfFloats);
        const Floats magnitude = __builtin_shufflevector (lowFloats, highFloats, 0, 1, 2, 3, 4, 5, 6, 7);

        const FloatMask sign = bitCast<FloatMask> (x) & INT32_MIN;
        const FloatMask nan = x != x;
        const Floats t = bitCast<Floats> (((bitCast<FloatMask> (magnitude) | sign) & ~nan) | (bitCast<FloatMask> (x) & nan));
        return t / divisor;
    }

    __attribute__ ((always_inline)) inline void saturateLoop (float* samples, int count, float scale, float divisor) noexcept
    {
        int i = 0;
        for (; i + width <= count; i += width)
        {
            Floats y;
            std::memcpy (&y, samples + i, sizeof (y));
            y = saturateEight (y, scale, divisor);
            std::memcpy (samples + i, &y, sizeof (y));
        }

        if (const int rest = count - i; rest > 0)
        {
            Floats y {};
            std::memcpy (&y, samples + i, sizeof (float) * (size_t) rest);
            y = saturateEight (y, scale, divisor);
            std::memcpy (samples + i, &y, sizeof (float) * (size_t) rest);
        }
    }

    void saturatePortable (float* samples, int count, float scale, float divisor) noexcept
    {
        saturateLoop (samples, count, scale, divisor);
    }

#if VEXO_AVX2_DISPATCH
    VEXO_TARGET_AVX2 void saturateAvx2 (float* samples, int count, float scale, float divisor) noexcept
    {
        saturateLoop (samples, count, scale, divisor);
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
