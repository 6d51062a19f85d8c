#pragma once

#include "StereoLanes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/** Two cross-fed echo lines of 83 ms and 97 ms with a one-pole damping filter on each tap.
    The lines are sized in prepare() only; processing does index arithmetic and no division. */
class EchoNetwork
{
public:
    static constexpr float damping = 0.55f;

    /** Sizes both lines for the sample rate and clears them. The only allocation. */
    void prepare (double sampleRate);

    /** Clears the lines, the write positions and the damping states. Keeps the memory. */
    void reset() noexcept;

    /** One sample of channels A and B through the network. Skipped while unprepared. */
    Lanes process (Lanes y, float send, float feedback, float duckGain) noexcept
    {
        if (lineA.empty() || lineB.empty())
            return y;

        int readA = writeA - delayA;
        if (readA < 0)
            readA += lineSize;
        int readB = writeB - delayB;
        if (readB < 0)
            readB += lineSize;

        // Huge line contents can overflow the damping filter; a non-finite state would
        // silence the echoes for good, so it restarts from 0 like every other stage.
        damp += (StereoLanes::make (lineA[(size_t) readA], lineB[(size_t) readB]) - damp) * damping;
        damp = StereoLanes::finiteOrZero (damp);

        // Each line takes its own channel plus the other line's damped tap.
        const Lanes written = StereoLanes::finiteOrZero (y + feedback * StereoLanes::swapped (damp));
        lineA[(size_t) writeA] = written[0];
        lineB[(size_t) writeB] = written[1];

        if (++writeA >= lineSize)
            writeA = 0;
        if (++writeB >= lineSize)
            writeB = 0;

        return StereoLanes::finiteOrZero (y + send * duckGain * damp);
    }

    /** The same for separate samples, in place. */
    void process (float& yA, float& yB, float send, float feedback, float duckGain) noexcept
    {
        const Lanes y = process (StereoLanes::make (yA, yB), send, feedback, duckGain);
        yA = y[0];
        yB = y[1];
    }

    int getDelayA() const noexcept { return delayA; }
    int getDelayB() const noexcept { return delayB; }
    int getLineSize() const noexcept { return lineSize; }
    int getWriteA() const noexcept { return writeA; }
    int getWriteB() const noexcept { return writeB; }
    float getDampA() const noexcept { return damp[0]; }
    float getDampB() const noexcept { return damp[1]; }

private:
    std::vector<float> lineA, lineB;
    int delayA = 0, delayB = 0, lineSize = 0;
    int writeA = 0, writeB = 0;
    Lanes damp {}; // the damping states of taps A and B
};
