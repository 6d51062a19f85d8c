#pragma once

#include "Svf.h"

/** Both channels split into three bands by two parallel high-passes (about 250 Hz and 4 kHz)
    on the same input, so the bands add back up to it: low = x - hp250, mid = hp250 - hp4k,
    high = hp4k. */
struct Bands
{
    Lanes low, mid, high;
};

/** The split with both high-passes packed in one filter step: coefficients from
    SvfCoefficients::pair (lowSplit, highSplit), the low split's state in lanes 0-1 and the
    high split's in lanes 2-3. */
inline Bands splitIntoBands (const SvfCoefficients& splits, SvfState& state, Lanes x) noexcept
{
    const Lanes cuts = svfStep (splits, state, StereoLanes::pack (x, x)).highPass;
    const Lanes lowCut = StereoLanes::lower (cuts);
    const Lanes highCut = StereoLanes::upper (cuts);
    return { x - lowCut, lowCut - highCut, highCut };
}

inline Bands splitIntoBands (const SvfCoefficients& lowSplit, const SvfCoefficients& highSplit,
                             SvfState& lowState, SvfState& highState, Lanes x) noexcept
{
    using namespace StereoLanes;
    SvfState both { pack (lowState.s1, highState.s1), pack (lowState.s2, highState.s2) };
    const Bands bands = splitIntoBands (SvfCoefficients::pair (lowSplit, highSplit), both, x);
    lowState = { lower (both.s1), lower (both.s2) };
    highState = { upper (both.s1), upper (both.s2) };
    return bands;
}
