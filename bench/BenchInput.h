#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

/** The benchmarks' and the profile's input: one second of music-like stereo at 48 kHz, a kick,
    a chord and some hiss, the same on every run. */
struct BenchInput
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int frames = 48000;

    std::vector<float> left, right;

    BenchInput() : left ((size_t) frames), right ((size_t) frames)
    {
        uint32_t seed = 1;
        for (int i = 0; i < frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const double hiss = ((double) (seed >> 8) / 8388608.0 - 1.0) * 0.05;
            const double t = i / sampleRate, tk = (i % 24000) / sampleRate;
            const double kick = 0.7 * std::sin (6.283185307 * 50.0 * tk) * std::exp (-tk / 0.08);
            const double chord = 0.2 * (std::sin (6.283185307 * 220.0 * t) + std::sin (6.283185307 * 277.2 * t));
            left[(size_t) i] = (float) (kick + chord + hiss);
            right[(size_t) i] = (float) (kick + 0.8 * chord - hiss);
        }
    }
};
