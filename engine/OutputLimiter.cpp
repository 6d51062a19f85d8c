#include "OutputLimiter.h"

#include "StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    bool isFinite (float v) noexcept { return std::isfinite (v); }
    float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

    /** Four samples of each channel sanitised in place (right may be null); returns their
        peaks, each as std::max (|l|, |r|). */
    Lanes sanitiseFour (float* left, float* right) noexcept
    {
        Lanes l;
        std::memcpy (&l, left, sizeof (l));
        l = StereoLanes::finiteOrZero (l);
        std::memcpy (left, &l, sizeof (l));
        const Lanes a = StereoLanes::abs (l);
        if (right == nullptr)
            return a;

        Lanes r;
        std::memcpy (&r, right, sizeof (r));
        r = StereoLanes::finiteOrZero (r);
        std::memcpy (right, &r, sizeof (r));
        const Lanes b = StereoLanes::abs (r);
        return a < b ? b : a;
    }
}

void OutputLimiter::fillTargets (float* left, float* right, float* targets, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const Lanes peak = sanitiseFour (left + i, right != nullptr ? right + i : nullptr);
        const Lanes below = ceiling / peak;
        const Lanes target = peak > ceiling ? below : Lanes { 1.0f, 1.0f, 1.0f, 1.0f };
        std::memcpy (targets + i, &target, sizeof (target));
    }
    for (; i < count; ++i)
    {
        left[i] = finiteOrZero (left[i]);
        float peak = std::abs (left[i]);
        if (right != nullptr)
        {
            right[i] = finiteOrZero (right[i]);
            peak = std::max (peak, std::abs (right[i]));
        }
        targets[i] = targetFor (peak);
    }
}

bool OutputLimiter::isBelowCeiling (const float* const* channels, int numChannels, int first, int numSamples) const noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* data = channels[ch];
        if (data == nullptr)
            continue;

        data += first;
        for (int i = 0; i < numSamples; ++i)
            if (! isFinite (data[i]) || std::abs (data[i]) > ceiling)
                return false;
    }

    return true;
}

void OutputLimiter::process (float* const* channels, int numChannels, int first, int numSamples) noexcept
{
    if (channels == nullptr || numChannels < 1 || numSamples < 1 || first < 0)
        return;

    // The common case: gain at rest and nothing above the ceiling, so nothing to do.
    if (gain >= 0.999999f && isBelowCeiling (channels, numChannels, first, numSamples))
        return;

    // A stereo or mono buffer with both pointers present takes the short path; anything else
    // the general one. Both do the same arithmetic.
    float* left = channels[0] != nullptr ? channels[0] + first : nullptr;
    float* right = numChannels >= 2 && channels[1] != nullptr ? channels[1] + first : nullptr;
    if (numChannels <= 2 && left != nullptr && (numChannels == 1 || right != nullptr))
    {
        // In runs of samples: the sanitised samples and each one's target gain first, then the
        // gain itself, the only value that carries from one sample to the next, then the gain
        // applied. The gain stays finite (the targets are, and it moves towards them), so the
        // per-sample check in step() never acts here and is made once per run.
        constexpr int run = 64;
        float targets[run], gains[run];

        for (int start = 0; start < numSamples; start += run)
        {
            const int n = std::min (run, numSamples - start);
            float* l = left + start;
            float* r = right != nullptr ? right + start : nullptr;

            fillTargets (l, r, targets, n);

            float g = gain;
            for (int i = 0; i < n; ++i)
                gains[i] = g = follow (g, targets[i]);
            gain = std::isfinite (g) ? g : 1.0f;

            for (int i = 0; i < n; ++i)
                l[i] = applyGain (l[i], gains[i]);
            if (r != nullptr)
                for (int i = 0; i < n; ++i)
                    r[i] = applyGain (r[i], gains[i]);
        }
        return;
    }

    for (int i = first; i < first + numSamples; ++i)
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
