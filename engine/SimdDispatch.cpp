#include "SimdDispatch.h"

namespace
{
    bool machineHasAvx2() noexcept
    {
#if VEXO_AVX2_DISPATCH
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
#else
        return false;
#endif
    }

    // Settled when the library loads, so the audio thread never meets a first-use guard. Read
    // before that, it is false: the portable path, which gives the same results.
    const bool hasAvx2 = machineHasAvx2();
}

namespace SimdDispatch
{
    bool isAvailable (SimdPath path) noexcept
    {
        return path == SimdPath::portable || hasAvx2;
    }

    SimdPath best() noexcept
    {
        return hasAvx2 ? SimdPath::avx2 : SimdPath::portable;
    }
}
