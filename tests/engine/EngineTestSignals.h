#pragma once

// Small signals and a settled engine for the tests of the engine's stages.

#include "engine/VexoEngine.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace EngineTestSignals
{
    inline constexpr double fs = 48000.0;

    inline std::vector<float> sine (int n, float freq, float level = 0.5f)
    {
        std::vector<float> v ((size_t) n);
        for (int i = 0; i < n; ++i)
            v[(size_t) i] = level * (float) std::sin (2.0 * M_PI * freq * i / fs);
        return v;
    }

    /** An engine already at the amount (reset makes the smoothed amount jump to it). */
    inline VexoEngine engineAt (float amount, int preset, bool soft = false, int field = 0, int range = 0, double rate = fs)
    {
        VexoEngine e;
        e.prepare (rate, 512, 2);
        e.setParameters (amount, soft ? 1 : 0, preset, field, range);
        e.reset();
        return e;
    }

    inline bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    inline uint32_t bitsOf (float f)
    {
        uint32_t u;
        std::memcpy (&u, &f, sizeof (u));
        return u;
    }

    inline float fromBits (uint32_t u)
    {
        float f;
        std::memcpy (&f, &u, sizeof (f));
        return f;
    }
}
