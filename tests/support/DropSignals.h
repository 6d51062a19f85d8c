#pragma once

// The drop at the end of a build-up, as the ceiling tests play it in every format: a stereo
// input, an amount held at 1 that falls to 0 at once or over 50 ms, and the check that every
// sample carrying anything of the effect stays under the ceiling while the rest is the input.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace DropSignals
{
    inline constexpr float ceiling = 0.96605086f; // -0.3 dBFS
    inline constexpr double rate = 48000.0;

    struct Stereo
    {
        std::vector<float> left, right;
        size_t size() const { return left.size(); }
    };

    enum class Signal
    {
        noise,
        lowSine
    };

    /** White noise (a different sequence per channel) or a 55 Hz sine, peaking at the level. */
    inline Stereo input (Signal signal, float peakDb, double seconds)
    {
        const auto n = (size_t) (seconds * rate);
        const float peak = std::pow (10.0f, peakDb / 20.0f);
        Stereo s { std::vector<float> (n), std::vector<float> (n) };
        uint32_t seed = 0x2545f491u;
        const auto uniform = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (float) ((double) (seed >> 8) / 8388608.0 - 1.0);
        };
        for (size_t i = 0; i < n; ++i)
        {
            if (signal == Signal::noise)
            {
                s.left[i] = peak * uniform();
                s.right[i] = peak * uniform();
            }
            else
            {
                const double phase = 2.0 * 3.14159265358979 * 55.0 * (double) i / rate;
                s.left[i] = peak * (float) std::sin (phase);
                s.right[i] = peak * (float) std::sin (phase + 0.5);
            }
        }
        return s;
    }

    /** The amount: 1 until the drop, then 0, reached at once or along a line of fallSeconds. */
    inline float amountAt (size_t sample, size_t dropAt, double fallSeconds)
    {
        if (sample < dropAt)
            return 1.0f;
        const double t = (double) (sample - dropAt) / rate;
        return t >= fallSeconds ? 0.0f : (float) (1.0 - t / fallSeconds);
    }

    inline bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    /** Empty when every sample up to the last one that differs from the input is under the
        ceiling, and the effect has faded out (the output is the input) from `fadedBy` on; else
        the first fault found. */
    inline std::string ceilingFault (const Stereo& in, const Stereo& out, size_t fadedBy)
    {
        size_t effectEnd = 0; // one past the last sample that carries anything of the effect
        for (size_t i = 0; i < out.size(); ++i)
            if (! sameBits (out.left[i], in.left[i]) || ! sameBits (out.right[i], in.right[i]))
                effectEnd = i + 1;

        for (size_t i = 0; i < effectEnd; ++i)
            for (const float v : { out.left[i], out.right[i] })
                if (! (std::abs (v) <= ceiling))
                    return "sample " + std::to_string (i) + " carries the effect at " + std::to_string (v) + ", over the ceiling";

        if (effectEnd > fadedBy)
            return "the effect still reaches the output at sample " + std::to_string (effectEnd - 1) + ", after "
                   + std::to_string (fadedBy);
        return {};
    }
}
