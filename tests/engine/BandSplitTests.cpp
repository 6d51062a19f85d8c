// The three-band split: the bands always add back up to the input.

#include "engine/BandSplit.h"
#include "engine/ParkMiller.h"
#include "EngineTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace EngineTestSignals;

TEST (FilterStage, BandsAddUpToTheInput)
{
    auto e = engineAt (0.5f, 0);
    std::vector<float> l (1, 0.0f), r (1, 0.0f);
    e.process (l.data(), r.data(), 1);
    const auto& c = e.getControlValues();

    // Kept across all samples, so the sum is checked while the filters carry their history.
    SvfState lowState, highState;
    uint32_t seedA = 99, seedB = 5;
    for (int i = 0; i < 20000; ++i)
    {
        seedA = ParkMiller::next (seedA);
        seedB = ParkMiller::next (seedB);
        // Halfway the left input drops to a thousandth while the right stays as loud, so the left
        // bands start from states left by a much larger signal.
        const float scale = i < 10000 ? 1.0f : 1.0e-3f;
        const Lanes x = StereoLanes::make (ParkMiller::toBipolar (seedA) * scale, ParkMiller::toBipolar (seedB) * 0.3f);
        const Bands b = splitIntoBands (c.lowSplit, c.highSplit, lowState, highState, x);
        const Lanes sum = b.low + b.mid + b.high;

        for (int ch = 0; ch < 2; ++ch)
        {
            // Bands can exceed the input and cancel in the sum, so rounding error follows the
            // largest term. With a largest value of 1 the sum may be off by 4.0e-7, a few float
            // steps.
            const float largest = std::max ({ std::abs (x[ch]), std::abs (b.low[ch]), std::abs (b.mid[ch]), std::abs (b.high[ch]) });
            ASSERT_NEAR (sum[ch], x[ch], largest * 4.0e-7f) << i;
        }
    }
}
