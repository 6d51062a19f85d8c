#pragma once

#include "SimdDispatch.h"

/** sin for runs of single-precision values: evaluated in double precision, four at a time, and
    rounded once, so each result is the correctly rounded sine (within one ulp of the C
    library's sinf, which itself is off by a little more than half an ulp here and there; a
    test compares every float from 0 to 8). Inputs beyond 8 in magnitude, and NaN, are handed
    to the library. */
namespace FastSine
{
    /** In place: every value x becomes sin x. */
    void sinInPlace (float* values, int count) noexcept;

    /** The same on the given path; does nothing when the path is not available. */
    void sinInPlace (float* values, int count, SimdPath path) noexcept;
}
