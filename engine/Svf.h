#pragma once

#include "StereoLanes.h"

#include <cfloat>
#include <cstdint>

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

template <bool checkFinite, typename V>
inline void svfStepOn (V g, V gPlusK, V a, V& s1, V& s2, V x, V& highPass, V& bandPass) noexcept
{
    const V hp = (x - s2 - gPlusK * s1) * a;
    const V bp = g * hp + s1;
    const V lp = g * bp + s2;
    const V next1 = 2.0f * bp - s1;
    const V next2 = 2.0f * lp - s2;

    if constexpr (! checkFinite)
    {
        s1 = next1;
        s2 = next2;
        highPass = hp;
        bandPass = bp;
    }
    else
    {
        using Mask = decltype (next1 < next1);
        const auto finite = [] (V v) { return (V) ((Mask) v & INT32_MAX) <= FLT_MAX; };
        const Mask ok = finite (next1) & finite (next2);
        s1 = (V) ((Mask) next1 & ok);
        s2 = (V) ((Mask) next2 & ok);
        highPass = (V) ((Mask) hp & ok);
        bandPass = (V) ((Mask) bp & ok);
    }
}

/** One step of the topology-preserving trapezoidal state-variable filter on both channels.
    A channel whose state turns non-finite is cleared and its output is 0 for that sample,
    so one bad value can never leave the filter stuck; the other channel carries on.

    Without the check (checkFinite false) the step is otherwise the same, and a state that
    turns non-finite stays so: infinity meets infinity on the next step and gives NaN, and NaN
    carries on. So a run of unchecked steps that ends with finite states made exactly the
    values the checked steps would have made. svfStepOn is the step on any vector of lanes, so
    two filters' lanes can share a wider register. */
template <bool checkFinite = true>
inline SvfOutput svfStep (const SvfCoefficients& c, SvfState& state, Lanes x) noexcept
{
    SvfOutput out;
    svfStepOn<checkFinite> (c.gLanes, c.gPlusKLanes, c.aLanes, state.s1, state.s2, x, out.highPass, out.bandPass);
    return out;
}

/** True when every lane of both states is finite. */
inline bool isFinite (const SvfState& state) noexcept
{
    return StereoLanes::allFinite (state.s1) && StereoLanes::allFinite (state.s2);
}
