#pragma once

#include "Svf.h"

/** Both channels split into three bands by two parallel high-passes (about 250 Hz and 4 kHz)
    on the same input, so the bands add back up to it: low = x - hp250, mid = hp250 - hp4k,
    high = hp4k. */
struct Bands
{
    Lanes low, mid, high;
};

inline Bands splitIntoBands (const SvfCoefficients& lowSplit, const SvfCoefficients& highSplit,
                             SvfState& lowState, SvfState& highState, Lanes x) noexcept
{
    const Lanes lowCut = svfStep (lowSplit, lowState, x).highPass;
    const Lanes highCut = svfStep (highSplit, highState, x).highPass;
    return { x - lowCut, lowCut - highCut, highCut };
}
