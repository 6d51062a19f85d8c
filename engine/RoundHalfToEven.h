#pragma once

#include <cmath>

/** The nearest integer, halves to the even neighbour, whatever the FPU rounding mode: the
    amount's percentage (12.5 gives 12), an opacity's alpha byte (229.5 gives 230) and the
    look's pixel rows all round this way. */
inline double roundHalfToEven (double value) noexcept
{
    const double rounded = std::round (value);
    if (std::abs (value - std::trunc (value)) == 0.5)
        return 2.0 * std::round (value * 0.5);
    return rounded;
}
