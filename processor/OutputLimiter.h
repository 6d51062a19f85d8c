#pragma once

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

    float gain = 1.0f;
    float releaseCoefficient = 0.0f;
};
