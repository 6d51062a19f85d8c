#pragma once

#include "SimdDispatch.h"

/** The saturation curve over a run of samples: y <- tanh (scale y) / divisor, with the tanh of
    FastTanh. Eight samples take one pass through the arithmetic, and every one comes out bit
    for bit as FastTanh::tanh would give it, on either path. */
namespace FastTanhSpan
{
    /** In place, on the fastest path the machine has. */
    void saturate (float* samples, int count, float scale, float divisor) noexcept;

    /** In place, on the given path; does nothing when the path is not available. */
    void saturate (float* samples, int count, float scale, float divisor, SimdPath path) noexcept;
}
