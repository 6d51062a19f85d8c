#pragma once

#include "StereoLanes.h"

#include <algorithm>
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

        damp = dampStep (damp, StereoLanes::make (lineA[(size_t) readA], lineB[(size_t) readB]));

        const Lanes written = lineInput (y, damp, feedback);
        lineA[(size_t) writeA] = written[0];
        lineB[(size_t) writeB] = written[1];

        if (++writeA >= lineSize)
            writeA = 0;
        if (++writeB >= lineSize)
            writeB = 0;

        return tapOutput (y, damp, send * duckGain);
    }

    //==============================================================================
    // The same network a run of samples at a time, for a caller that keeps the damping state
    // in a register: read the run's taps, step the damping on each (dampStep) and form each
    // output (tapOutput) and line input (lineInput), then write the run. No tap of a run is written within it while the
    // run is no longer than the shorter delay, so every value is the one process() gives.

    /** Whether runs of count samples can be taken: prepared, and count within the shorter delay. */
    bool canRun (int count) const noexcept { return ! lineA.empty() && ! lineB.empty() && count <= delayA && count <= delayB; }

    /** The taps of the next count samples, A and B interleaved. */
    void readTaps (float* pairs, int count) const noexcept
    {
        readLine (lineA, writeA - delayA, pairs, count);
        readLine (lineB, writeB - delayB, pairs + 1, count);
    }

    /** Writes the run's line inputs (pairs, as lineInput forms them), keeps the damping state
        the run ended with and moves the write positions on. */
    void writeRun (const float* linePairs, Lanes lastDamp, int count) noexcept
    {
        writeA = writeLine (lineA, writeA, linePairs, count);
        writeB = writeLine (lineB, writeB, linePairs + 1, count);
        damp = lastDamp;
    }

    Lanes getDamp() const noexcept { return damp; }

    /** Huge line contents can overflow the damping filter; a non-finite state would silence
        the echoes for good, so it restarts from 0 like every other stage. */
    template <bool checkFinite = true>
    static Lanes dampStep (Lanes state, Lanes tap) noexcept
    {
        // Unchecked, a non-finite state stays so (infinity less infinity is NaN).
        const Lanes next = state + (tap - state) * damping;
        if constexpr (checkFinite)
            return StereoLanes::finiteOrZero (next);
        else
            return next;
    }

    /** Each line takes its own channel plus the other line's damped tap. */
    static Lanes lineInput (Lanes y, Lanes dampState, float feedback) noexcept
    {
        return StereoLanes::finiteOrZero (y + feedback * StereoLanes::swapped (dampState));
    }

    /** The sample plus the damped taps at the send (already times the duck gain). */
    static Lanes tapOutput (Lanes y, Lanes dampState, float sendTimesDuck) noexcept
    {
        return StereoLanes::finiteOrZero (y + sendTimesDuck * dampState);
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
    /** count values from position from (wrapped into the line) to every other float of out:
        up to the line's end, then from its start. */
    void readLine (const std::vector<float>& line, int from, float* out, int count) const noexcept
    {
        if (from < 0)
            from += lineSize;
        const int first = std::min (count, lineSize - from);
        const float* source = line.data() + from;
        for (int i = 0; i < first; ++i)
            out[2 * i] = source[i];
        for (int i = first; i < count; ++i)
            out[2 * i] = line[(size_t) (i - first)];
    }

    /** Every other float of in to the line from position at on; returns the next position. */
    int writeLine (std::vector<float>& line, int at, const float* in, int count) noexcept
    {
        const int first = std::min (count, lineSize - at);
        float* target = line.data() + at;
        for (int i = 0; i < first; ++i)
            target[i] = in[2 * i];
        for (int i = first; i < count; ++i)
            line[(size_t) (i - first)] = in[2 * i];
        at += count;
        return at >= lineSize ? at - lineSize : at;
    }

    std::vector<float> lineA, lineB;
    int delayA = 0, delayB = 0, lineSize = 0;
    int writeA = 0, writeB = 0;
    Lanes damp {}; // the damping states of taps A and B
};
