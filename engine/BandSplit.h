#pragma once

#include "Svf.h"

/** Both channels split into three bands by two parallel high-passes (about 250 Hz and 4 kHz)
    on the same input, so the bands add back up to it: low = x - hp250, mid = hp250 - hp4k,
    high = hp4k. */
struct Bands
{
    Lanes low, mid, high;
};

/** The bands with low and mid side by side, as the per-sample path keeps them: low in lanes
    0-1 and mid in lanes 2-3 of lowMid, the two high-pass outputs in cuts (the 250 Hz one in
    lanes 0-1, the 4 kHz one, which is the high band, in lanes 2-3). */
struct PackedBands
{
    Lanes lowMid, cuts;
};

/** The split with both high-passes packed in one filter step: coefficients from
    SvfCoefficients::pair (lowSplit, highSplit), the low split's state in lanes 0-1 and the
    high split's in lanes 2-3. One subtraction forms low = x - hp250 and mid = hp250 - hp4k. */
/** The bands from the input and the two high-pass outputs of the split. */
inline PackedBands bandsFromCuts (Lanes x, Lanes cuts) noexcept
{
    return { StereoLanes::pack (x, cuts) - cuts, cuts };
}

template <bool checkFinite = true>
inline PackedBands splitIntoPackedBands (const SvfCoefficients& splits, SvfState& state, Lanes x) noexcept
{
    return bandsFromCuts (x, svfStep<checkFinite> (splits, state, StereoLanes::pack (x, x)).highPass);
}

inline Bands splitIntoBands (const SvfCoefficients& splits, SvfState& state, Lanes x) noexcept
{
    const PackedBands bands = splitIntoPackedBands (splits, state, x);
    return { StereoLanes::lower (bands.lowMid), StereoLanes::upper (bands.lowMid), StereoLanes::upper (bands.cuts) };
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
