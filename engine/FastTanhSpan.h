#pragma once

/** The saturation curve over a run of samples: y <- tanh (scale y) / divisor, with the tanh of
    FastTanh. Eight samples take one pass through the arithmetic, and every one comes out bit
    for bit as FastTanh::tanh would give it, on either path. */
namespace FastTanhSpan
{
    /** The portable loop, and the same loop compiled for AVX2 (x86-64 Linux only). */
    enum class Path
    {
        portable,
        avx2
    };

    /** Whether this build and this machine can run the path. */
    bool isAvailable (Path path) noexcept;

    /** In place, on the fastest path the machine has. */
    void saturate (float* samples, int count, float scale, float divisor) noexcept;

    /** In place, on the given path; does nothing when the path is not available. */
    void saturate (float* samples, int count, float scale, float divisor, Path path) noexcept;
}
