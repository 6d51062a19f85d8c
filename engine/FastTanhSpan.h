#pragma once

#include "SimdDispatch.h"

/** The saturation curve over a run of samples: y <- tanh (scale y) / divisor, with the tanh of
    FastTanh. The AVX2 path takes eight samples through the arithmetic at once, the portable one
    two; every sample comes out bit for bit as FastTanh::tanh would give it, on either path. */
namespace FastTanhSpan
{
    /** In place, on the fastest path the machine has. */
    void saturate (float* samples, int count, float scale, float divisor) noexcept;

    /** In place, on the given path; does nothing when the path is not available. */
    void saturate (float* samples, int count, float scale, float divisor, SimdPath path) noexcept;
}
