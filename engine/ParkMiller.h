#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** The Lehmer minimal-standard generator of Park and Miller: seed <- seed * 16807 mod (2^31 - 1).
    The product is formed exactly in 64 bits and reduced without a division, using
    2^31 = 1 (mod 2^31 - 1). A seed of 0 is absorbing, and the reset seeds never reach it. */
struct ParkMiller
{
    static constexpr uint32_t modulus = 2147483647u;
    static constexpr uint32_t multiplier = 16807u;

    static uint32_t next (uint32_t seed) noexcept { return multiplyModulo (seed, multiplier); }

    /** seed * factor mod (2^31 - 1) for seeds and factors below the modulus. The folded sum is
        at most 2 (2^31 - 1), and only a multiple of the modulus could reach that: one
        subtraction finishes the reduction. */
    static uint32_t multiplyModulo (uint32_t seed, uint32_t factor) noexcept
    {
        const uint64_t product = (uint64_t) seed * factor;
        const uint64_t folded = (product & modulus) + (product >> 31);
        return (uint32_t) (folded >= modulus ? folded - modulus : folded);
    }

    static constexpr int maxJump = 32;

    /** multiplier^j mod (2^31 - 1) at index j - 1: a seed times it is the seed j steps on. */
    static constexpr std::array<uint32_t, maxJump> jumps = [] {
        std::array<uint32_t, maxJump> powers {};
        uint64_t power = 1;
        for (auto& p : powers)
            p = (uint32_t) (power = power * multiplier % modulus);
        return powers;
    }();

    /** The next count values (up to maxJump) of two generators as toBipolar gives them, A and B
        interleaved; both seeds end count steps on. Every value comes straight from the starting
        seed, so there is no chain from one value to the next, and SSE2 forms two frames at once. */
    static void fillBipolarPairs (uint32_t& seedA, uint32_t& seedB, float* out, int count) noexcept
    {
        if (count <= 0)
            return;

        int j = 0;
#if defined(__SSE2__)
        const __m128i seeds = _mm_set_epi32 (0, (int) seedB, 0, (int) seedA);
        const __m128i modulusLanes = _mm_set1_epi64x (modulus);
        const __m128i modulus32 = _mm_set1_epi32 ((int) modulus);

        // seed * jump for A and B in the two 64-bit lanes, folded once: at most 2 (2^31 - 1).
        const auto folded = [&] (int index) {
            const __m128i product = _mm_mul_epu32 (seeds, _mm_set1_epi64x (jumps[(size_t) index]));
            return _mm_add_epi64 (_mm_and_si128 (product, modulusLanes), _mm_srli_epi64 (product, 31));
        };

        for (; j + 2 <= count; j += 2)
        {
            // A and B of frame j, then of frame j + 1, as 32-bit lanes; then the final
            // subtraction: r - modulus wraps below zero exactly when r is below the modulus.
            const __m128i r = _mm_castps_si128 (_mm_shuffle_ps (_mm_castsi128_ps (folded (j)), _mm_castsi128_ps (folded (j + 1)),
                                                                _MM_SHUFFLE (2, 0, 2, 0)));
            const __m128i t = _mm_sub_epi32 (r, modulus32);
            const __m128i reduced = _mm_add_epi32 (t, _mm_and_si128 (_mm_srai_epi32 (t, 31), modulus32));
            const __m128 bipolar = _mm_sub_ps (_mm_mul_ps (_mm_cvtepi32_ps (reduced), _mm_set1_ps (1.0f / 1073741824.0f)), _mm_set1_ps (1.0f));
            _mm_storeu_ps (out + 2 * j, bipolar);
        }
#endif
        for (; j < count; ++j)
        {
            out[2 * j] = toBipolar (multiplyModulo (seedA, jumps[(size_t) j]));
            out[2 * j + 1] = toBipolar (multiplyModulo (seedB, jumps[(size_t) j]));
        }

        seedA = multiplyModulo (seedA, jumps[(size_t) count - 1]);
        seedB = multiplyModulo (seedB, jumps[(size_t) count - 1]);
    }

    /** A seed scaled to -1 up to 1, in single precision like the rest of the chain. */
    static float toBipolar (uint32_t seed) noexcept
    {
        return (float) seed / 1073741824.0f - 1.0f;
    }
};
