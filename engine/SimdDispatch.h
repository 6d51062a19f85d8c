#pragma once

// The x86-64 Linux build carries a second copy of a few stateless loops, compiled for AVX2 and
// picked at run time. AVX2 alone, without FMA: no multiply and add may be fused, so both copies
// round exactly alike on every machine.
#if defined(__x86_64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#define VEXO_AVX2_DISPATCH 1
#define VEXO_TARGET_AVX2 __attribute__ ((target ("avx2")))
#else
#define VEXO_AVX2_DISPATCH 0
#endif

/** Which copy of a loop runs: the portable one, or the one compiled for AVX2. */
enum class SimdPath
{
    portable,
    avx2
};

namespace SimdDispatch
{
    /** Whether this build and this machine can run the path. */
    bool isAvailable (SimdPath path) noexcept;

    /** The fastest path this build and this machine have. */
    SimdPath best() noexcept;
}
