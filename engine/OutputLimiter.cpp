#include "OutputLimiter.h"

#include <algorithm>
#include <cmath>

namespace
{
    bool isFinite (float v) noexcept { return std::isfinite (v); }
    float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }
}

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

    // A stereo or mono buffer with both pointers present takes the short path; anything else
    // the general one. Both do the same arithmetic.
    float* left = channels[0];
    float* right = numChannels >= 2 ? channels[1] : nullptr;
    if (numChannels <= 2 && left != nullptr && (numChannels == 1 || right != nullptr))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float l = finiteOrZero (left[i]);
            const float r = right != nullptr ? finiteOrZero (right[i]) : 0.0f;
            const float peak = std::max (std::abs (l), std::abs (r));
            step (peak);
            left[i] = apply (l);
            if (right != nullptr)
                right[i] = apply (r);
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (channels[ch] != nullptr)
            {
                channels[ch][i] = finiteOrZero (channels[ch][i]);
                peak = std::max (peak, std::abs (channels[ch][i]));
            }
        }

        step (peak);

        for (int ch = 0; ch < numChannels; ++ch)
            if (channels[ch] != nullptr)
                channels[ch][i] = apply (channels[ch][i]);
    }
}
