#pragma once

#include <cmath>

/** The nearest integer, halves to the even neighbour, whatever the FPU rounding mode: the
    amount's percentage (12.5 gives 12), an opacity's alpha byte (229.5 gives 230) and the
    look's pixel rows all round this way. */
inline double roundHalfToEven (double value) noexcept
{
    // The fraction above the floor is exact; only a fraction of exactly one half goes to even.
    const double below = std::floor (value);
    const double fraction = value - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    return 2.0 * std::round (value * 0.5);
}
