/*
 * Keeps a block within the ceiling by scaling all channels with one gain, worked out for each
 * sample from the loudest channel. The gain outlives the call, so a release begun in one block
 * goes on in the next.
 */
#include "OutputLimiter.h"

#include <cmath>

namespace
{
    bool isFinite (float v) noexcept { return std::isfinite (v); }
}

// A non-finite sample fails this test as well, which sends the block through the full loop where
// it is zeroed.
bool OutputLimiter::isBelowCeiling (const float* const* channels, int numChannels, int numSamples) const noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* data = channels[ch];
        if (data == nullptr)
            continue;

        for (int i = 0; i < numSamples; ++i)
            if (! isFinite (data[i]) || std::abs (data[i]) > ceiling)
                return false;
    }

    return true;
}

void OutputLimiter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || numChannels < 1 || numSamples < 1)
        return;

    // The common case: gain at rest and nothing above the ceiling, so nothing to do.
    if (gain >= 0.999999f && isBelowCeiling (channels, numChannels, numSamples))
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        float peak = 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (channels[ch] == nullptr)
                continue;

            float& s = channels[ch][i];
            // Zeroed before the peak is taken, since an infinite sample would pull the target to 0
            // and mute every channel.
            if (! isFinite (s))
                s = 0.0f;
            peak = std::fmax (peak, std::abs (s));
        }

        float target = peak > ceiling ? ceiling / peak : 1.0f;
        if (! isFinite (target))
            target = 0.0f;

        float g = isFinite (gain) ? gain : 1.0f;
        // Falling gain jumps straight to the target; rising gain covers only a fraction of the
        // distance. With a coefficient of 0.1 and a target of 1, 0.5 becomes 0.55.
        if (g > target)
            g = target;
        else
            g += (target - g) * releaseCoefficient;
        gain = isFinite (g) ? g : 1.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (channels[ch] == nullptr)
                continue;

            float v = channels[ch][i] * gain;
            if (! isFinite (v))
                v = 0.0f;
            channels[ch][i] = std::fmin (ceiling, std::fmax (-ceiling, v));
        }
    }
}
