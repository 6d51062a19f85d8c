#pragma once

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
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    float getGain() const noexcept { return gain; }

private:
    bool isBelowCeiling (const float* const* channels, int numChannels, int numSamples) const noexcept;

    /** Moves the gain for one sample's peak: instant attack, release towards the target.
        The peak is finite (the samples are sanitised first), so the target is too; the gain
        is finite between calls, as the last line makes sure. */
    void step (float peak) noexcept
    {
        const float target = peak > ceiling ? ceiling / peak : 1.0f;

        float g = gain;
        if (g > target)
            g = target;
        else
            g += (target - g) * releaseCoefficient;
        gain = std::isfinite (g) ? g : 1.0f;
    }

    /** One sanitised sample times the gain, never past the ceiling. */
    float apply (float sample) const noexcept
    {
        float v = sample * gain;
        if (! std::isfinite (v))
            v = 0.0f;
        return v > ceiling ? ceiling : (v < -ceiling ? -ceiling : v);
    }

    float gain = 1.0f;
    float releaseCoefficient = 0.0f;
};
