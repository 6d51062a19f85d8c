#pragma once

#include "StereoLanes.h"

/** Coefficients of the state-variable filter: prewarped frequency g, damping k = 1/Q,
    and a = 1 / (1 + g (g + k)). Recomputed only in the 32-sample control update. */
struct SvfCoefficients
{
    float g = 0.0f;
    float k = 0.0f;
    float a = 0.0f;

    // The same values spread over both channels' lanes, so the per-sample step needs no shuffles.
    Lanes gLanes {}, gPlusKLanes {}, aLanes {};

    static SvfCoefficients make (float g, float k) noexcept
    {
        const float a = 1.0f / (1.0f + g * (g + k));
        return { g, k, a, StereoLanes::broadcast (g), StereoLanes::broadcast (g + k), StereoLanes::broadcast (a) };
    }

    /** Two filters in one: first in lanes 0-1, second in lanes 2-3 (see StereoLanes::pack).
        The scalars are those of the first. */
    static SvfCoefficients pair (const SvfCoefficients& first, const SvfCoefficients& second) noexcept
    {
        using StereoLanes::pack;
        return { first.g, first.k, first.a, pack (first.gLanes, second.gLanes),
                 pack (first.gPlusKLanes, second.gPlusKLanes), pack (first.aLanes, second.aLanes) };
    }
};

/** The two integrator states of one filter, for channels A and B in their lanes. */
struct SvfState
{
    Lanes s1 {};
    Lanes s2 {};
};

struct SvfOutput
{
    Lanes highPass;
    Lanes bandPass;
};

/** One step of the topology-preserving trapezoidal state-variable filter on both channels.
    A channel whose state turns non-finite is cleared and its output is 0 for that sample,
    so one bad value can never leave the filter stuck; the other channel carries on.

    Without the check (checkFinite false) the step is otherwise the same, and a state that
    turns non-finite stays so: infinity meets infinity on the next step and gives NaN, and NaN
    carries on. So a run of unchecked steps that ends with finite states made exactly the
    values the checked steps would have made. */
template <bool checkFinite = true>
inline SvfOutput svfStep (const SvfCoefficients& c, SvfState& state, Lanes x) noexcept
{
    const Lanes hp = (x - state.s2 - c.gPlusKLanes * state.s1) * c.aLanes;
    const Lanes bp = c.gLanes * hp + state.s1;
    const Lanes lp = c.gLanes * bp + state.s2;
    const Lanes s1 = 2.0f * bp - state.s1;
    const Lanes s2 = 2.0f * lp - state.s2;

    if constexpr (! checkFinite)
    {
        state.s1 = s1;
        state.s2 = s2;
        return { hp, bp };
    }
    else
    {
        const LaneMask ok = StereoLanes::finite (s1) & StereoLanes::finite (s2);
        state.s1 = StereoLanes::keep (s1, ok);
        state.s2 = StereoLanes::keep (s2, ok);
        return { StereoLanes::keep (hp, ok), StereoLanes::keep (bp, ok) };
    }
}

/** True when every lane of both states is finite. */
inline bool isFinite (const SvfState& state) noexcept
{
    return StereoLanes::allFinite (state.s1) && StereoLanes::allFinite (state.s2);
}
