#pragma once

#include <cstdint>

/** The Lehmer minimal-standard generator of Park and Miller: seed <- seed * 16807 mod (2^31 - 1).
    The product is formed exactly in 64 bits and reduced without a division, using
    2^31 = 1 (mod 2^31 - 1). A seed of 0 is absorbing, and the reset seeds never reach it. */
struct ParkMiller
{
    static constexpr uint32_t modulus = 2147483647u;
    static constexpr uint32_t multiplier = 16807u;

    static uint32_t next (uint32_t seed) noexcept
    {
        const uint64_t product = (uint64_t) seed * multiplier;
        const uint64_t folded = (product & modulus) + (product >> 31);
        return (uint32_t) (folded >= modulus ? folded - modulus : folded);
    }

    /** A seed scaled to -1 up to 1, in single precision like the rest of the chain. */
    static float toBipolar (uint32_t seed) noexcept
    {
        return (float) seed / 1073741824.0f - 1.0f;
    }
};
