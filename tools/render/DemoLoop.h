#pragma once

#include "AmountAutomation.h"
#include "MusicalTime.h"

#include <cstdint>

/** The built-in demo: 16 bars at 124 BPM of kick, hats, a chord pad and a bass line, made in
    code. Every sample is a pure function of its index, so any stretch can be rendered on its
    own and two renders are identical. Plain C++ so the bundle tests can feed the same loop. */
class DemoLoop
{
public:
    static constexpr double bpm = 124.0;
    static constexpr int bars = 16;
    static constexpr int beatsPerBar = 4;

    explicit DemoLoop (double sampleRate);

    double getSampleRate() const noexcept { return sampleRate; }
    int64_t getLengthInSamples() const noexcept { return length; }

    /** The loop's tempo and meter, which place its bars. */
    static MusicalTime getTime() noexcept { return { bpm, beatsPerBar }; }
    static double getBarSeconds() noexcept { return getTime().getBarSeconds(); }

    /** The ramp of the build-up, in bars as a user would write it. */
    static constexpr const char* buildUpRamp = "0:1@bar 9-bar 17";

    /** The build-up: amount 0 for eight bars, then rising to 1 over the last eight. */
    static AmountAutomation getBuildUp();

    /** Writes samples [start, start + numSamples) of the stereo loop; silence past its end. */
    void render (float* left, float* right, int64_t start, int numSamples) const noexcept;

private:
    void renderSample (int64_t index, float& left, float& right) const noexcept;

    double sampleRate;
    int64_t length;
};
