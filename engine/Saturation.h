#pragma once

#include "FastTanh.h"
#include "FastTanhSpan.h"
#include "PortableMath.h"

#include <cmath>

/** y -> tanh (d y) / tanh (d) with d = 1 + 8 drive: a full-scale sample stays at full scale and
    the curve steepens with the drive. tanh (d) depends only on the drive, so it is computed once
    per control update; the per-sample tanh is the fast one, except in the reference build
    (VEXO_LIBRARY_MATH) that the golden renders are made with. */
struct Saturation
{
    float drive = 0.0f;
    float scale = 1.0f;
    float normaliser = 1.0f;

    static Saturation forDrive (float newDrive) noexcept
    {
        const float d = 1.0f + 8.0f * newDrive;
        return { newDrive, d, PortableMath::tanh (d) };
    }

    /** At a drive of 0.001 or less the stage leaves samples untouched. */
    bool isActive() const noexcept { return drive > 0.001f; }

    Lanes process (Lanes y) const noexcept
    {
#if VEXO_LIBRARY_MATH
        // The reference build for the golden renders.
        const Lanes d = scale * y;
        return StereoLanes::make (PortableMath::tanh (d[0]), PortableMath::tanh (d[1])) / normaliser;
#else
        return FastTanh::tanh (scale * y) / normaliser;
#endif
    }

    float process (float y) const noexcept { return process (StereoLanes::broadcast (y))[0]; }

    /** The same for a run of samples, in place: every one exactly as process() gives it,
        on the fastest path or on the one given. */
    void process (float* samples, int count) const noexcept { process (samples, count, SimdDispatch::best()); }

    void process (float* samples, int count, [[maybe_unused]] SimdPath path) const noexcept
    {
#if VEXO_LIBRARY_MATH
        for (int i = 0; i < count; ++i)
            samples[i] = PortableMath::tanh (scale * samples[i]) / normaliser;
#else
        FastTanhSpan::saturate (samples, count, scale, normaliser, path);
#endif
    }
};
