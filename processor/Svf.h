#pragma once

#include <cmath>

/** Coefficients of the state-variable filter: prewarped frequency g, damping k = 1/Q,
    and a = 1 / (1 + g (g + k)). Recomputed only in the 32-sample control update. */
struct SvfCoefficients
{
    float g = 0.0f;
    float k = 0.0f;
    float a = 0.0f;

    static SvfCoefficients make (float g, float k) noexcept
    {
        return { g, k, 1.0f / (1.0f + g * (g + k)) };
    }
};

/** The two integrator states of one filter on one channel. */
struct SvfState
{
    float s1 = 0.0f;
    float s2 = 0.0f;
};

struct SvfOutput
{
    float highPass;
    float bandPass;
};

/** One step of the topology-preserving trapezoidal state-variable filter.
    A state that turns non-finite clears the filter and the sample's output is 0,
    so one bad value can never leave the filter stuck. */
inline SvfOutput svfStep (const SvfCoefficients& c, SvfState& state, float x) noexcept
{
    const float hp = (x - state.s2 - (c.g + c.k) * state.s1) * c.a;
    const float bp = c.g * hp + state.s1;
    const float lp = c.g * bp + state.s2;
    const float s1 = 2.0f * bp - state.s1;
    const float s2 = 2.0f * lp - state.s2;

    if (! std::isfinite (s1) || ! std::isfinite (s2))
    {
        state = {};
        return { 0.0f, 0.0f };
    }

    state.s1 = s1;
    state.s2 = s2;
    return { hp, bp };
}
