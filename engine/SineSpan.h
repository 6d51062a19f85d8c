#pragma once

#include "SimdDispatch.h"

/** The C library's single-precision sine over a run of values: x <- std::sin (x). On the AVX2
    path, where the machine also has FMA, eight values at a time through the very arithmetic of
    glibc's sinf in its FMA build (the one glibc itself picks on such a machine): the same
    reduction to a quarter turn, the same polynomials, the same fused steps in the same order,
    so every value comes out bit for bit as std::sin gives it. Anything else calls std::sin. */
namespace SineSpan
{
    /** In place, on the given path; the portable path, or a path the machine lacks, calls std::sin. */
    void sine (float* values, int count, SimdPath path) noexcept;

    /** Whether the AVX2 path takes the fast copy: the machine has AVX2 and FMA, and the C
        library gave the copy's results on a set of check values when the engine loaded. */
    bool hasFastCopy() noexcept;
}
