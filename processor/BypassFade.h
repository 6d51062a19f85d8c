#pragma once

#include "engine/ExactlyEqual.h"

/** The gain of the processed signal against the dry input while the host switches the plug-in
    on or off: a linear ramp, so a bypass never clicks. Plain C++, audio thread only. */
class BypassFade
{
public:
    /** The ramp's length in samples at this rate; starts fully on or fully off. */
    void prepare (double sampleRate, double seconds, bool startOn = true) noexcept
    {
        const double samples = sampleRate * seconds;
        step = samples >= 1.0 ? (float) (1.0 / samples) : 1.0f;
        gain = target = startOn ? 1.0f : 0.0f;
    }

    void setEnabled (bool shouldBeEnabled) noexcept { target = shouldBeEnabled ? 1.0f : 0.0f; }

    /** Fully on and staying on: the processed signal alone. */
    bool isFullyOn() const noexcept { return exactlyEqual (gain, 1.0f) && exactlyEqual (target, 1.0f); }

    /** Fully off and staying off: the dry input alone. */
    bool isFullyOff() const noexcept { return exactlyEqual (gain, 0.0f) && exactlyEqual (target, 0.0f); }

    /** The gain for the next sample, moving one step towards the target. */
    float next() noexcept
    {
        gain = gain < target ? (gain + step > target ? target : gain + step)
                             : (gain - step < target ? target : gain - step);
        return gain;
    }

    /** Moves the gain n steps towards the target at once. */
    void skip (int n) noexcept
    {
        for (int i = 0; i < n && ! exactlyEqual (gain, target); ++i)
            next();
    }

private:
    float step = 1.0f;
    float gain = 1.0f;
    float target = 1.0f;
};
