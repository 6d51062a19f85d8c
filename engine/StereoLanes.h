#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

/** Channels A and B side by side in one vector register (the two upper lanes stay 0), so the
    per-sample chain does the work of both channels in one instruction. Every operation is the
    lane-wise IEEE single-precision one, so each lane gets exactly the scalar result. */
using Lanes = float __attribute__ ((vector_size (16)));
using LaneMask = int32_t __attribute__ ((vector_size (16)));

namespace StereoLanes
{
    inline Lanes make (float a, float b) noexcept { return Lanes { a, b, 0.0f, 0.0f }; }
    inline Lanes broadcast (float v) noexcept { return Lanes { v, v, 0.0f, 0.0f }; }
    inline Lanes swapped (Lanes v) noexcept { return __builtin_shufflevector (v, Lanes {}, 1, 0, 4, 5); }

    /** (A + B) / 2 in both lanes: the mid signal. */
    inline Lanes mid (Lanes v) noexcept { return (v + swapped (v)) * 0.5f; }

    /** (A - B) / 2 times gain in lane A and exactly its negation in lane B: the side signal. */
    inline Lanes side (Lanes v, float gain = 1.0f) noexcept
    {
        const Lanes s = (v - swapped (v)) * 0.5f * gain;
        return (Lanes) ((LaneMask) __builtin_shufflevector (s, Lanes {}, 0, 0, 4, 5) ^ LaneMask { 0, INT32_MIN, 0, 0 });
    }

    /** Lanes A and B from two interleaved floats in memory, the upper lanes 0, and back. */
    using Pair = float __attribute__ ((vector_size (8)));
    inline Lanes loadPair (const float* ab) noexcept
    {
        Pair v;
        std::memcpy (&v, ab, sizeof (v));
        return __builtin_shufflevector (v, Pair {}, 0, 1, 2, 3);
    }
    inline void storePair (float* ab, Lanes v) noexcept
    {
        const Pair p = __builtin_shufflevector (v, v, 0, 1);
        std::memcpy (ab, &p, sizeof (p));
    }

    /** Lanes A and B of first in lanes 0-1 and those of second in lanes 2-3: two independent
        stereo stages side by side, so both take one instruction. */
    inline Lanes pack (Lanes first, Lanes second) noexcept { return __builtin_shufflevector (first, second, 0, 1, 4, 5); }

    /** Lanes 0-1 of a packed pair, and lanes 2-3 moved down; the upper lanes come out 0. */
    inline Lanes lower (Lanes v) noexcept { return __builtin_shufflevector (v, Lanes {}, 0, 1, 4, 5); }
    inline Lanes upper (Lanes v) noexcept { return __builtin_shufflevector (v, Lanes {}, 2, 3, 4, 5); }

    inline Lanes abs (Lanes v) noexcept
    {
        return (Lanes) ((LaneMask) v & LaneMask { INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX });
    }

    /** All bits set in the lanes holding a finite value (NaN compares false). */
    inline LaneMask finite (Lanes v) noexcept { return abs (v) <= Lanes { FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX }; }

    /** v where the mask is set, else 0. */
    inline Lanes keep (Lanes v, LaneMask mask) noexcept { return (Lanes) ((LaneMask) v & mask); }

    inline Lanes finiteOrZero (Lanes v) noexcept { return keep (v, finite (v)); }

    /** True when all four lanes hold finite values. */
    inline bool allFinite (Lanes v) noexcept
    {
        const LaneMask ok = finite (v);
        return (ok[0] & ok[1] & ok[2] & ok[3]) != 0;
    }

    /** The larger of lanes A and B, as std::max (a, b), in both lanes. */
    inline Lanes largerInBoth (Lanes v) noexcept
    {
        const Lanes other = swapped (v);
        return v < other ? other : v;
    }
}
