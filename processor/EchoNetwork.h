#pragma once

#include <cmath>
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

    bool isPrepared() const noexcept { return ! lineA.empty(); }

    /** One sample through the network, in place. Skipped while unprepared. */
    void process (float& yA, float& yB, float send, float feedback, float duckGain) noexcept
    {
        if (lineA.empty() || lineB.empty())
            return;

        int readA = writeA - delayA;
        if (readA < 0)
            readA += lineSize;
        int readB = writeB - delayB;
        if (readB < 0)
            readB += lineSize;

        dampA += (lineA[(size_t) readA] - dampA) * damping;
        dampB += (lineB[(size_t) readB] - dampB) * damping;

        // Huge line contents can overflow the damping filter; a non-finite state would
        // silence the echoes for good, so it restarts from 0 like every other stage.
        if (! std::isfinite (dampA))
            dampA = 0.0f;
        if (! std::isfinite (dampB))
            dampB = 0.0f;

        lineA[(size_t) writeA] = finiteOrZero (yA + feedback * dampB);
        lineB[(size_t) writeB] = finiteOrZero (yB + feedback * dampA);

        if (++writeA >= lineSize)
            writeA = 0;
        if (++writeB >= lineSize)
            writeB = 0;

        yA = finiteOrZero (yA + send * duckGain * dampA);
        yB = finiteOrZero (yB + send * duckGain * dampB);
    }

    int getDelayA() const noexcept { return delayA; }
    int getDelayB() const noexcept { return delayB; }
    int getLineSize() const noexcept { return lineSize; }
    int getWriteA() const noexcept { return writeA; }
    int getWriteB() const noexcept { return writeB; }
    float getDampA() const noexcept { return dampA; }
    float getDampB() const noexcept { return dampB; }

private:
    static float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

    std::vector<float> lineA, lineB;
    int delayA = 0, delayB = 0, lineSize = 0;
    int writeA = 0, writeB = 0;
    float dampA = 0.0f, dampB = 0.0f;
};
