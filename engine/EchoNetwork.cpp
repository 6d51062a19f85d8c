#include "EchoNetwork.h"

#include <algorithm>

void EchoNetwork::prepare (double sampleRate)
{
    // Lengths from the integer sample rate; a degenerate rate still gives 2-sample lines.
    auto n = (int64_t) sampleRate;
    if (n < 2)
        n = 1;

    delayA = (int) std::max<int64_t> ((int64_t) ((double) n * 0.083), 2);
    delayB = (int) std::max<int64_t> ((int64_t) ((double) n * 0.097), 2);
    lineSize = std::max (delayA, delayB) + 4;

    lineA.assign ((size_t) lineSize, 0.0f);
    lineB.assign ((size_t) lineSize, 0.0f);
    reset();
}

void EchoNetwork::reset() noexcept
{
    std::fill (lineA.begin(), lineA.end(), 0.0f);
    std::fill (lineB.begin(), lineB.end(), 0.0f);
    writeA = writeB = 0;
    damp = Lanes {};
}
