#pragma once

#include <cfloat>
#include <cmath>

/** Ceiling limiter for the whole block: instant attack, 60 ms release, one gain shared by
    every channel so the stereo image never shifts while it works. */
class OutputLimiter
{
public:
    /** -0.3 dBFS, that is 10^(-0.3/20). */
    static constexpr float ceiling = 0.96605086f;

    void setReleaseCoefficient (float c) noexcept { releaseCoefficient = c; }
    void reset() noexcept { gain = 1.0f; }

    /** Limits every channel in place. Non-finite samples become 0. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept
    {
        process (channels, numChannels, 0, numSamples);
    }

    /** Limits the samples [first, first + numSamples) of every channel in place, in time order,
        as if they were a block of their own; the samples around them are left as they are. */
    void process (float* const* channels, int numChannels, int first, int numSamples) noexcept;

    float getGain() const noexcept { return gain; }

private:
    bool isBelowCeiling (const float* const* channels, int numChannels, int first, int numSamples) const noexcept;

    /** Sanitises a run of one or two channels in place (right may be null) and writes the
        target gain of each sample's peak. */
    static void fillTargets (float* left, float* right, float* targets, int count) noexcept;

    /** The gain a sample's peak asks for: the ceiling over the peak above it, else 1. */
    static float targetFor (float peak) noexcept
    {
        const float below = ceiling / peak;
        return peak > ceiling ? below : 1.0f;
    }

    /** One step of the gain towards a target: instant attack, release by the coefficient. */
    float follow (float g, float target) const noexcept
    {
        const float released = g + (target - g) * releaseCoefficient;
        return g > target ? target : released;
    }

    /** Moves the gain for one sample's peak. The peak is finite (the samples are sanitised
        first), so the target is too; the gain is finite between calls, as the last line makes sure. */
    void step (float peak) noexcept
    {
        const float g = follow (gain, targetFor (peak));
        gain = std::isfinite (g) ? g : 1.0f;
    }

    /** One sanitised sample times a gain, never past the ceiling. */
    static float applyGain (float sample, float g) noexcept
    {
        const float product = sample * g;
        const float v = std::abs (product) <= FLT_MAX ? product : 0.0f; // finite, else 0
        return v > ceiling ? ceiling : (v < -ceiling ? -ceiling : v);
    }

    float apply (float sample) const noexcept { return applyGain (sample, gain); }

    float gain = 1.0f;
    float releaseCoefficient = 0.0f;
};
