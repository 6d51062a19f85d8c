#pragma once

/** a == b for floating-point values, said on purpose: for the places that mean exactly equal,
    such as a gain the code itself set to 0 or 1, a fade at its end, or "the value did not
    change". The framework's recommended warnings (-Wfloat-equal) flag a bare ==. */
template <typename Value>
constexpr bool exactlyEqual (Value a, Value b) noexcept
{
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfloat-equal"
#endif
    return a == b;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}
