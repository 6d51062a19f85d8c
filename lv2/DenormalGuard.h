#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

/** Flush-to-zero and denormals-are-zero for one run() call, restored on every exit: decaying
    filter and echo tails would otherwise fall into slow subnormal arithmetic. */
class DenormalGuard
{
public:
#if defined(__SSE__) || defined(_M_X64)
    DenormalGuard() noexcept : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | 0x8040u);
    }
    ~DenormalGuard() { _mm_setcsr (saved); }

private:
    unsigned int saved;
#else
    // Elsewhere the floating-point mode stays as the host set it.
    DenormalGuard() noexcept = default;
#endif

    DenormalGuard (const DenormalGuard&) = delete;
    DenormalGuard& operator= (const DenormalGuard&) = delete;
};
